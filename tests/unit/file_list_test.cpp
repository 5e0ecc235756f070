// The directory reader: the two readers, exclusions, colours, wild_match, releasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/groups.h"
#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "config/config.h"
#include "rt/build_types.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_dos.h"

namespace {

// Copies the names in list order, so a comparison checks both which entries are present and where
// they stand. The strings are copies and outlive a later release of the list.
std::vector<std::string> listed_names() {
    std::vector<std::string> out;
    for (file_entry* e = file_list; e; e = e->next) out.push_back(e->name);
    return out;
}

// Counts by following the next links instead of reading file_count, so the two can be checked
// against each other after entries have been unlinked.
int counted_entries() {
    int n = 0;
    for (file_entry* e = file_list; e; e = e->next) ++n;
    return n;
}

// Compares case-sensitively and returns the first entry of that name, or null if there is none.
// Several tests dereference the result directly, so the name they ask for must be in the list.
const file_entry* entry_named(const std::string& name) {
    for (file_entry* e = file_list; e; e = e->next) {
        if (name == e->name) return e;
    }
    return nullptr;
}

// Replaces the whole colour table. The order of the rows matters, because the first matching
// pattern decides the colour.
void set_colors(const std::vector<std::pair<uint8_t, const char*>>& table) {
    ext_color_count = 0;
    for (const auto& [attr, pattern] : table) {
        ext_colors[ext_color_count].attr = attr;
        rt_strlcpy(ext_colors[ext_color_count].pattern, pattern, EXT_PATTERN_CAP);
        ++ext_color_count;
    }
}

// Each test starts with a scripted drive C: whose folder C:\D holds eight entries, chosen for
// their dots, attributes, sizes and extension lengths. Many expected values below are counted from
// this set, so adding or changing an entry here means recounting them.
class FileList : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        add_drive('C').label = "LABEL";
        // Allocated while the heap still works, so a test that makes allocations fail later does
        // not spend its allowed successes on the sentinel. TearDown frees it.
        list_sentinel = static_cast<file_entry*>(rt_alloc(sizeof(file_entry)));
        // Batch mode makes read_directory print bare names, one per line. The footer test switches
        // it off to get the totals.
        settings.batch_mode = 1;
        settings.color = 0;
        settings.sort = SORT_NONE;
        find_attr_mask = SEARCH_ALL_ENTRIES;
        ext_color_count = 0;
        install_exit_trap();
        // The order of these additions is the order the readers are expected to list them in.
        add_dir("C:\\D");
        scripted_entry& config = add_dir("C:\\D\\.config");
        config.attr = ATTR_DIRECTORY | ATTR_HIDDEN;
        // The short name has no leading dot, so the short reader lists this folder, while .PROFILE
        // below keeps its dot and is skipped.
        config.short_name = "CONFIG~1";
        scripted_entry& profile = add_file("C:\\D\\.profile", 5, ATTR_HIDDEN | ATTR_ARCHIVE);
        profile.short_name = ".PROFILE";
        scripted_entry& readme = add_file("C:\\D\\ReadMe.Txt", 100);
        // The three stamps differ in year, month, day and time, so a test can tell which one was
        // taken. The seconds are even because DOS times store them in steps of two.
        readme.write = dos_stamp_of(2020, 1, 2, 3, 4, 6);
        readme.access = dos_stamp_of(2021, 5, 6, 7, 8, 10);
        readme.creation = dos_stamp_of(2019, 9, 10, 11, 12, 14);
        add_file("C:\\D\\NOEXT", 1);
        // 5ull << 30 is 5,368,709,120 bytes, more than 32 bits can hold, so a size cut short on
        // its way to the list would show.
        add_file("C:\\D\\archive.tar.gz", 5ull << 30);
        add_file("C:\\D\\notes.backup", 3);
        add_file("C:\\D\\x.abcde", 4);
        add_dir("C:\\D\\Sub");
    }
    void TearDown() override {
        remove_exit_trap();
        // The list goes first, while its sentinel still exists, and reset_core_state runs last.
        release_file_list();
        rt_free(list_sentinel);
        list_sentinel = nullptr;
        ext_color_count = 0;
        reset_core_state();
    }
};

TEST_F(FileList, ShortNamesSkipEveryDotNameAndFoldToLowerCase) {
    read_short_names("C:\\D\\*.*");
    EXPECT_EQ((std::vector<std::string>{"config~1", "readme.txt", "noext", "archiv~1.gz", "notes~1.bac",
                                        "x~1.abc", "sub"}),
              listed_names());
    // Eight entries less .profile, whose short name begins with a dot.
    EXPECT_EQ(7, file_count);
    // With ucase set the short reader leaves the names in upper case instead of folding them.
    settings.ucase = 1;
    release_file_list();
    read_short_names("C:\\D\\READ*.*");
    EXPECT_EQ((std::vector<std::string>{"README.TXT"}), listed_names());
}

TEST_F(FileList, LongNamesSkipOnlyDotAndDotDotAndKeepTheirCase) {
    read_long_names("C:\\D\\*.*");
    EXPECT_EQ((std::vector<std::string>{".config", ".profile", "ReadMe.Txt", "NOEXT", "archive.tar.gz",
                                        "notes.backup", "x.abcde", "Sub"}),
              listed_names());
    settings.ucase = 1;
    release_file_list();
    // The pattern is in lower case but finds ReadMe.Txt, and the name keeps its stored case even
    // with ucase set.
    read_long_names("C:\\D\\readme.txt");
    EXPECT_EQ((std::vector<std::string>{"ReadMe.Txt"}), listed_names());
    // Both reads must have closed their search handles, or this count would stay above zero.
    EXPECT_EQ(0, scripted_open_lfn_handles());
}

// The short reader splits a name into base and extension. The long reader fills in the extension
// and leaves the base empty.
TEST_F(FileList, BaseAndExtensionByReader) {
    read_short_names("C:\\D\\*.*");
    EXPECT_STREQ("readme", entry_named("readme.txt")->base);
    EXPECT_STREQ(".txt", entry_named("readme.txt")->ext);
    EXPECT_STREQ("noext", entry_named("noext")->base);
    EXPECT_STREQ("", entry_named("noext")->ext);
    release_file_list();
    read_long_names("C:\\D\\*.*");
    // The extension starts at the last dot, so archive.tar.gz gives .gz. A dot in first place
    // starts none, which leaves .config without one. The seven characters of .backup are too long
    // and give an empty extension rather than a cut one, while the six of .abcde still fit.
    struct { const char* name; const char* ext; } cases[] = {
        {"ReadMe.Txt", ".Txt"}, {"archive.tar.gz", ".gz"}, {"notes.backup", ""},
        {"x.abcde", ".abcde"}, {"NOEXT", ""}, {".config", ""}, {".profile", ""}};
    for (const auto& c : cases) {
        const file_entry* e = entry_named(c.name);
        ASSERT_NE(nullptr, e) << c.name;
        EXPECT_STREQ(c.ext, e->ext) << c.name;
        EXPECT_STREQ("", e->base) << c.name;
    }
}

// The search is asked for the one stamp the listing shows (the scripted DOS fills the
// others with a date no entry has), and for all of them again afterwards.
TEST_F(FileList, OnlyTheShownStampIsAskedFor) {
    struct { uint8_t option; uint8_t asked; } cases[] = {
        {DATE_LAST_WRITE, STAMP_LAST_WRITE}, {DATE_LAST_ACCESS, STAMP_LAST_ACCESS},
        {DATE_CREATION, STAMP_CREATION}, {9, STAMP_LAST_WRITE},   // 9: no such option
    };
    for (const auto& c : cases) {
        settings.fdate_option = c.option;
        // The readers append to the list, so the entries of the previous case have to go before
        // the next read.
        release_file_list();
        read_long_names("C:\\D\\*.*");
        EXPECT_EQ(c.asked, scripted_calls().stamps_at_last_lfn_search) << int(c.option);
        // A search made directly, after the reader has finished, shows whether the reader put the
        // request back to all stamps. If it had left its narrower choice in force, the creation or
        // access date below would be the filler.
        lfn_find_data found;
        uint16_t handle = lfn_find_first("C:\\D\\readme.txt", 0, 0xFF, &found);
        ASSERT_NE(0, handle);
        lfn_find_close(handle);
        EXPECT_EQ(STAMP_ALL, scripted_calls().stamps_at_last_lfn_search);
        EXPECT_EQ(dos_stamp_of(2019, 9, 10, 11, 12, 14).date, found.creation.date);
        EXPECT_EQ(dos_stamp_of(2021, 5, 6, 7, 8, 10).date, found.last_access.date);
    }
}

TEST_F(FileList, AttributesSizesAndDirectoryMark) {
    read_long_names("C:\\D\\*.*");
    EXPECT_EQ(5ull << 30, entry_named("archive.tar.gz")->size);   // the whole host size
    // is_dir holds the directory attribute bit itself, not 1.
    EXPECT_EQ(ATTR_DIRECTORY, entry_named("Sub")->is_dir);
    EXPECT_EQ(0, entry_named("NOEXT")->is_dir);
    EXPECT_EQ(ATTR_HIDDEN | ATTR_ARCHIVE, entry_named(".profile")->attr);
}

// The option chooses the stamp for the long reader. The short reader gives the last write whatever
// the option says, so its expected values are the same in all four cases.
TEST_F(FileList, DatesByFdateOptionForLongNamesOnly) {
    struct { uint8_t option; dos_stamp expected; } cases[] = {
        {DATE_LAST_WRITE, dos_stamp_of(2020, 1, 2, 3, 4, 6)},
        {DATE_LAST_ACCESS, dos_stamp_of(2021, 5, 6, 7, 8, 10)},
        {DATE_CREATION, dos_stamp_of(2019, 9, 10, 11, 12, 14)},
        {7, dos_stamp_of(2020, 1, 2, 3, 4, 6)},   // no such option: the last write
    };
    for (const auto& c : cases) {
        settings.fdate_option = c.option;
        release_file_list();
        read_long_names("C:\\D\\readme.txt");
        ASSERT_EQ(1, file_count);
        EXPECT_EQ(c.expected.date, file_list->date) << int(c.option);
        EXPECT_EQ(c.expected.time, file_list->time) << int(c.option);
        release_file_list();
        read_short_names("C:\\D\\readme.txt");
        ASSERT_EQ(1, file_count);
        EXPECT_EQ(dos_stamp_of(2020, 1, 2).date, file_list->date) << int(c.option);
        EXPECT_EQ(dos_stamp_of(2020, 1, 2, 3, 4, 6).time, file_list->time) << int(c.option);
    }
}

// The drive was given the label LABEL in SetUp, and searching the root is what could bring it up
// as an entry. Both readers are tried, the long one with the widest mask.
TEST_F(FileList, VolumeLabelIsNeverAnEntry) {
    add_file("C:\\ROOT.TXT");
    find_attr_mask = 0xFF;   // even a mask that lets the label through
    read_long_names("C:\\*.*");
    EXPECT_EQ((std::vector<std::string>{"D", "ROOT.TXT"}), listed_names());
    release_file_list();
    find_attr_mask = SEARCH_ALL_ENTRIES;
    read_short_names("C:\\*.*");
    EXPECT_EQ((std::vector<std::string>{"d", "root.txt"}), listed_names());
}

TEST_F(FileList, FilesOnlyModeListsNoDirectories) {
    settings.list_mode = LIST_FILES_ONLY;
    read_short_names("C:\\D\\*.*");
    read_long_names("C:\\D\\*.*");
    for (file_entry* e = file_list; e; e = e->next) EXPECT_EQ(0, e->is_dir) << e->name;
    // The second read adds to the first. The short reader gives five files, as it skips .profile,
    // and the long reader gives six. The folders .config and Sub are left out both times.
    EXPECT_EQ(5 + 6, file_count);
    release_file_list();
    settings.list_mode = 3;   // no such mode: lists nothing
    read_short_names("C:\\D\\*.*");
    EXPECT_EQ(0, file_count);
}

// With the visible mask both a hidden file and a hidden folder stay out, while the ordinary folder
// Sub is still found.
TEST_F(FileList, HiddenEntriesOnlyWithTheMask) {
    find_attr_mask = SEARCH_VISIBLE_ENTRIES;
    read_long_names("C:\\D\\*.*");
    EXPECT_EQ(nullptr, entry_named(".profile"));
    EXPECT_EQ(nullptr, entry_named(".config"));
    EXPECT_NE(nullptr, entry_named("Sub"));
}

struct exclusion_case {
    std::vector<const char*> exclusions;
    std::vector<std::string> kept;
};

// Runs on the FileList fixture, with one set of exclusions and the names it should leave for each
// case.
class Exclusions : public FileList, public ::testing::WithParamInterface<exclusion_case> {};

TEST_P(Exclusions, RemoveMatchingExtensions) {
    add_dir("C:\\E");
    for (const char* name : {"a.htm", "b.html", "c", "d.HTM", "e.c", "f.cpp"}) add_file(std::string("C:\\E\\") + name);
    for (const char* x : GetParam().exclusions) rt_strlcpy(exclude_specs[exclude_spec_count++], x, EXCLUDE_TEXT_CAP);
    read_long_names("C:\\E\\*.*");
    apply_exclusions();
    EXPECT_EQ(GetParam().kept, listed_names());
    // Removing entries must keep file_count and file_list_tail in step with the links. The .* case
    // drops the first, middle and last files, so the head and the tail both have to move to c.
    EXPECT_EQ(counted_entries(), file_count);
    // Every case has to keep at least one entry for this to hold. The file c does that, since an
    // empty extension matches none of the patterns.
    ASSERT_NE(nullptr, file_list_tail);
    EXPECT_EQ(nullptr, file_list_tail->next);
}

// Matching ignores case but takes the whole extension: .htm removes a.htm and d.HTM and leaves
// b.html. The pattern .f matches nothing here and must not disturb the work of .h?m beside it.
INSTANTIATE_TEST_SUITE_P(
    Table, Exclusions,
    ::testing::Values(
        exclusion_case{{".*"}, {"c"}},
        exclusion_case{{".htm"}, {"b.html", "c", "e.c", "f.cpp"}},
        exclusion_case{{".c"}, {"a.htm", "b.html", "c", "d.HTM", "f.cpp"}},
        exclusion_case{{".c*"}, {"a.htm", "b.html", "c", "d.HTM", "e.c"}},   // .c* needs a 3rd char
        exclusion_case{{".h?m", ".f"}, {"b.html", "c", "e.c", "f.cpp"}},
        exclusion_case{{".cpp", ".c", ".htm"}, {"b.html", "c"}}));

TEST_F(FileList, ColoursFirstMatchWinsAndEmptyExtensionGetsTheDefault) {
    settings.color = 1;
    settings.colordefalt = 0x07;
    set_colors({{0x0A, ".C*"}, {0x0B, ".BA?"}, {0x0C, ".BAT"}, {0x0D, ".*"}});
    add_dir("C:\\K");
    for (const char* name : {"x.c", "y.com", "z.bat", "w", "v.txt"}) add_file(std::string("C:\\K\\") + name);
    read_long_names("C:\\K\\*.*");
    EXPECT_EQ(0x0D, entry_named("x.c")->name_color);    // .C* does not match .C
    EXPECT_EQ(0x0A, entry_named("y.com")->name_color);
    EXPECT_EQ(0x0B, entry_named("z.bat")->name_color);  // .BA? comes before .BAT
    EXPECT_EQ(0x07, entry_named("w")->name_color);      // empty matches only empty
    EXPECT_EQ(0x0D, entry_named("v.txt")->name_color);
    release_file_list();
    settings.color = 0;
    read_long_names("C:\\K\\*.*");
    EXPECT_EQ(0, entry_named("y.com")->name_color);      // colours only in colour mode
}

// The colour lookup passes over patterns that differ early without the whole comparison:
// for every extension it must still find the first pattern that wild_match accepts,
// wildcards, case and short texts in the first two places included.
TEST_F(FileList, ColoursAreThoseOfTheFirstPatternThatMatchesWhateverItsFirstCharacters) {
    settings.color = 1;
    settings.colordefalt = 0x07;
    const std::vector<const char*> patterns = {".TXT", ".?X", ".C", "?C", ".", "*", ".*", ".H*", ".cP?"};
    const std::vector<const char*> extensions = {"", ".", ".c", ".C", ".cpp", ".CPX", ".hpp", ".h",
                                                 ".txt", ".tXt", ".ax", "xc", ".x"};
    // Starting the table at each pattern in turn lets the later ones come first too. Otherwise the
    // * at index 5 would hide those behind it.
    for (size_t first = 0; first < patterns.size(); ++first) {
        std::vector<std::pair<uint8_t, const char*>> table;
        // The attribute carries the pattern's index in the full list, so a wrong colour tells
        // which pattern was taken. For .cpp the full table gives 0x25, from *, and the table
        // starting at index 8 gives 0x28, from .cP?.
        for (size_t i = first; i < patterns.size(); ++i) table.push_back({static_cast<uint8_t>(0x20 + i), patterns[i]});
        set_colors(table);
        for (const char* ext : extensions) {
            file_entry entry{};
            rt_strlcpy(entry.ext, ext, EXT_CAP);
            // Called on an entry that is in no list, so the result depends on its extension and
            // the colour table alone.
            assign_color(&entry);
            // The expected colour comes from a plain search with wild_match, and stays the default
            // when nothing matches, as for the empty extension.
            uint8_t want = settings.colordefalt;
            for (size_t i = first; i < patterns.size(); ++i) {
                if (wild_match(ext, patterns[i])) {
                    want = static_cast<uint8_t>(0x20 + i);
                    break;
                }
            }
            EXPECT_EQ(want, entry.name_color) << ext << " from pattern " << first;
        }
    }
}

// The pattern names the folder itself, so the one entry read is pkg.d and not its contents. Its
// extension .d is matched without regard to case or to its being a directory.
TEST_F(FileList, DirectoriesTakeColoursLikeFiles) {
    settings.color = 1;
    set_colors({{0x0E, ".d"}});
    add_dir("C:\\D\\pkg.d");
    read_long_names("C:\\D\\pkg.d");
    ASSERT_EQ(1, file_count);
    EXPECT_EQ(0x0E, file_list->name_color);
}

struct wild_case {
    const char* a;
    const char* b;
    int match;
};

class WildMatch : public ::testing::TestWithParam<wild_case> {};

// wild_match takes wildcards in either argument, so swapping the two must give the same answer.
// The result is compared with exactly 1 or 0.
TEST_P(WildMatch, BothWays) {
    const wild_case& c = GetParam();
    EXPECT_EQ(c.match, wild_match(c.a, c.b)) << c.a << " / " << c.b;
    EXPECT_EQ(c.match, wild_match(c.b, c.a)) << c.b << " / " << c.a;
}

// A * needs at least one character, so it fails against the empty text. With ab* and a?x both
// sides hold wildcards: ? takes the b and * takes the x. The characters [ and { differ by 0x20,
// just as the cases of a letter do, so folding that reached beyond letters would wrongly match
// them.
INSTANTIATE_TEST_SUITE_P(
    Table, WildMatch,
    ::testing::Values(wild_case{"", "", 1}, wild_case{".EXE", ".exe", 1}, wild_case{".EXE", ".EX", 0},
                      wild_case{".C*", ".C", 0}, wild_case{".C*", ".COM", 1}, wild_case{".?", ".x", 1},
                      wild_case{".?", ".xy", 0}, wild_case{"*", "", 0}, wild_case{"*", "abc", 1},
                      wild_case{"a?c", "abc", 1}, wild_case{"a?c", "abd", 0}, wild_case{"ab*", "a?x", 1},
                      wild_case{".*", "", 0}, wild_case{"[", "{", 0}));

TEST_F(FileList, ReadDirectoryReadsTheGroupExcludesSortsAndPutsDirectoriesFirst) {
    add_target_spec("C:\\D\\*.gz");
    add_target_spec("C:\\D\\*.*");
    // group_first and group_last are both included, so the two specifications are read into one
    // list. The file archive.tar.gz matches both and is listed twice: one entry plus eight, less
    // the excluded ReadMe.Txt, makes eight.
    group_first = 0;
    group_last = 1;
    long_names_active = 1;
    settings.sort = SORT_NAME;
    settings.dir_first = 1;
    rt_strlcpy(exclude_specs[exclude_spec_count++], ".Txt", EXCLUDE_TEXT_CAP);
    read_directory();
    // The two folders come first, in name order among themselves. The files follow with case
    // ignored, which puts NOEXT between archive.tar.gz and notes.backup.
    EXPECT_EQ((std::vector<std::string>{".config", "Sub", ".profile", "archive.tar.gz", "archive.tar.gz",
                                        "NOEXT", "notes.backup", "x.abcde"}),
              listed_names());
    EXPECT_EQ(8, file_count);
    EXPECT_EQ(".config\nSub\n.profile\narchive.tar.gz\narchive.tar.gz\nNOEXT\nnotes.backup\nx.abcde\n",
              captured().out);
}

// The footer of a listing the reader made: its sums (gathered before the sort) count the
// entries the exclusions kept, files of 4 GiB and more in full, in whole 4,096-byte
// clusters.
TEST_F(FileList, TheFooterCountsWhatTheReaderKept) {
    add_target_spec("C:\\D\\*.*");
    group_first = group_last = 0;
    rt_strlcpy(group_dir, "C:\\D\\", sizeof group_dir);
    long_names_active = 1;
    settings.batch_mode = 0;
    settings.pause = 0;
    settings.sort = SORT_SIZE;
    rt_strlcpy(exclude_specs[exclude_spec_count++], ".Txt", EXCLUDE_TEXT_CAP);
    read_directory();
    // The seven are five files and two folders, and the folders add nothing to the sums. The bytes
    // are 5,368,709,120 + 5 + 1 + 3 + 4. The large file fills whole clusters, and the four small
    // ones take 4,096 bytes each, adding 16,384.
    EXPECT_NE(std::string::npos,
              captured().out.find("\n7 files totalling 5,368,709,133 bytes, occupying 5,368,725,504 bytes "
                                  "of disk space.\n"))
        << captured().out;
}

TEST_F(FileList, ReleasingEmptiesTheList) {
    read_long_names("C:\\D\\*.*");
    // Without entries to release, the checks below would pass without showing anything.
    ASSERT_GT(file_count, 0);
    release_file_list();
    EXPECT_EQ(nullptr, file_list);
    EXPECT_EQ(nullptr, file_list_tail);
    EXPECT_EQ(0, file_count);
}

// The heap runs out while the entries are read: the folder holds more entries than one
// block of entries takes, where the build cuts them from blocks.
TEST_F(FileList, OutOfMemoryEndsWithCodeOne) {
    size_t more = STORE_BLOCK_BYTES / sizeof(file_entry) + 2;
    for (size_t i = 0; i < more; ++i) add_file("C:\\D\\F" + std::to_string(i), 1);
    // One allocation succeeds and the next fails, so the failure comes in the middle of reading,
    // with entries already in the list.
    rt_heap_fail_after(1);
    int code = exit_code_of([] { read_long_names("C:\\D\\*.*"); });
    // Lifts the failure before the checks and TearDown, which may need the heap themselves.
    rt_heap_fail_after(-1);
    EXPECT_EQ(EXIT_NO_MEMORY, code);
    EXPECT_EQ("Out of memory\n", captured().out);
    EXPECT_EQ(nullptr, file_list);   // the exit released what was read
}

}  // namespace
