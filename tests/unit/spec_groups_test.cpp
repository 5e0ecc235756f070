// sort_specs and list_specs: ordering, groups, covered specifications, long-name use,
// column count, volume label and the empty line between groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/groups.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"
#include "scan/specs.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_dos.h"

namespace {

// Snapshots the live specifications as strings, so a test compares text, not pointers. Only the
// first target_spec_count slots are read; called after list_specs, it shows which specifications
// survived the covering step.
std::vector<std::string> specs_now() {
    std::vector<std::string> out;
    for (unsigned i = 0; i < target_spec_count; ++i) out.push_back(target_specs[i]);
    return out;
}

void give_specs(const std::vector<std::string>& specs) {
    for (const std::string& s : specs) add_target_spec(s.c_str());
}

// The searches of the directory reader (the label searches left out).
std::vector<std::string> reader_searches() {
    std::vector<std::string> out;
    for (const std::string& line : scripted_search_log()) {
        // The prefix is nine characters long: a short-name search with attribute 08, the volume
        // label. A line such as "short 10 C:\*.*" differs at the seventh character and is kept.
        if (line.compare(0, 9, "short 08 ") != 0) out.push_back(line);
    }
    return out;
}

class SpecGroups : public ::testing::Test {
protected:
    // The resets come first because the drives and settings made here would be lost to them. C:
    // keeps long names and D: has short names only, which the column test relies on.
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        add_drive('C').label = "SYSTEMDISK1";
        add_drive('D').long_names = false;
        list_sentinel = static_cast<file_entry*>(rt_alloc(sizeof(file_entry)));
        settings.batch_mode = 1;   // plain output; an empty group writes nothing
        settings.color = 0;
        install_exit_trap();
    }
    // list_specs leaves the last group's list in place, so it is released here. The sentinel
    // pointer is cleared after the free so that nothing keeps pointing at released memory.
    void TearDown() override {
        remove_exit_trap();
        release_file_list();
        rt_free(list_sentinel);
        list_sentinel = nullptr;
        reset_core_state();
    }
};

// Names as a shell expands them: each is looked up by its qualification and not again by
// the listing, which lists what that look-up found, through the listing's own attribute
// mask (a hidden file named without -a is found, and still not listed).
TEST_F(SpecGroups, NamedFilesAreLookedUpOnceAndListedThroughTheMask) {
    add_file("C:\\S\\b.txt", 20);
    add_file("C:\\S\\a.txt", 10);
    add_file("C:\\S\\h.txt", 30, ATTR_HIDDEN | ATTR_ARCHIVE);
    // 0x10 admits directories but not the hidden bit 0x02, so h.txt stays out. 0xF7 has every bit
    // except 0x08, the volume label, and lets h.txt through.
    for (uint8_t mask : {uint8_t{0x10}, uint8_t{0xF7}}) {
        give_specs({"C:\\S\\b.txt", "C:\\S\\h.txt", "C:\\S\\a.txt"});
        find_attr_mask = mask;
        settings.sort = 2;
        check_specs();
        // Taken after check_specs and before the listing: an equal count at the end proves that
        // sorting and listing started no further long-name search.
        int qualified = scripted_calls().lfn_find_first;
        clear_captured();
        sort_specs();
        list_specs();
        EXPECT_EQ(mask == 0x10 ? "a.txt\nb.txt\n\n" : "a.txt\nb.txt\nh.txt\n\n", captured().out);
        EXPECT_EQ(qualified, scripted_calls().lfn_find_first);
        // The second round gives the same three specifications again; without this release and the
        // zeroed count it would list six.
        for (unsigned i = 0; i < target_spec_count; ++i) rt_free(target_specs[i]);
        target_spec_count = 0;
    }
}

// A kept entry is taken once, and only for the text it was kept for.
TEST_F(SpecGroups, AKeptEntryIsTakenOnceAndOnlyByItsText) {
    add_file("C:\\S\\a.txt", 10);
    give_specs({"C:\\S\\a.txt"});
    check_specs();
    lfn_find_data found;
    EXPECT_TRUE(take_qualified_file(target_specs[0], &found));
    EXPECT_STREQ("a.txt", found.name);
    EXPECT_EQ(10u, found.size_low);
    EXPECT_FALSE(take_qualified_file(target_specs[0], &found));
    // Keeps a fresh entry, so that the refusal below comes from the changed text and not from the
    // entry having been taken already.
    check_specs();
    target_specs[0][5] = 'b';   // the same pointer, another name
    EXPECT_FALSE(take_qualified_file(target_specs[0], &found));
}

TEST_F(SpecGroups, SortIsAscendingUnsignedByteOrder) {
    // Byte E9 must come last: as a signed char it would be negative and sort first. The backslash
    // (5C) is below 'b' (62), so C:\a\x precedes C:\ab. The duplicate C:\a stays, since sorting
    // drops nothing.
    give_specs({"C:\\b", "C:\\a\\x", "C:\\A", "C:\\a", "C:\\\xE9", "C:\\ab", "C:\\a", "C:\\Z"});
    sort_specs();
    EXPECT_EQ((std::vector<std::string>{"C:\\A", "C:\\Z", "C:\\a", "C:\\a", "C:\\a\\x", "C:\\ab", "C:\\b",
                                        "C:\\\xE9"}),
              specs_now());
}

TEST_F(SpecGroups, LaterPatternCoveredByAnEarlierOneIsDropped) {
    // '*' sorts before 'e', so *.* becomes the earlier one and covers *.exe.
    give_specs({"C:\\D\\*.exe", "C:\\D\\*.*"});
    sort_specs();
    list_specs();
    EXPECT_EQ((std::vector<std::string>{"C:\\D\\*.*"}), specs_now());
    EXPECT_EQ((std::vector<std::string>{"lfn 10 C:\\D\\*.*"}), reader_searches());
}

TEST_F(SpecGroups, LaterPatternIsDroppedEvenWhenItCoversMore) {
    // '?' (3F) sorts before 'b' (62), so a?c.txt comes first. It covers abc.* although that would
    // list other extensions too: only the order decides which one stays.
    give_specs({"C:\\D\\abc.*", "C:\\D\\a?c.txt"});
    sort_specs();
    list_specs();
    EXPECT_EQ((std::vector<std::string>{"C:\\D\\a?c.txt"}), specs_now());
}

TEST_F(SpecGroups, SameDirectoryApartGivesSeparateGroups) {
    give_specs({"C:\\A\\E.TXT", "C:\\A\\B.TXT", "C:\\A\\C\\D.TXT"});
    sort_specs();
    list_specs();
    EXPECT_EQ((std::vector<std::string>{"C:\\A\\", "C:\\A\\C\\", "C:\\A\\"}), scripted_focus_paths());
    EXPECT_EQ((std::vector<std::string>{"lfn 10 C:\\A\\B.TXT", "lfn 10 C:\\A\\C\\D.TXT", "lfn 10 C:\\A\\E.TXT"}),
              reader_searches());
    EXPECT_EQ("\n\n\n", captured().out);   // one empty line after each group
}

TEST_F(SpecGroups, OneSpecificationIsOneGroupWithoutExtraLine) {
    add_file("C:\\D\\one.txt");
    give_specs({"C:\\D\\*.*"});
    list_specs();
    EXPECT_EQ("one.txt\n", captured().out);
    EXPECT_STREQ("C:\\D\\", group_dir);
    EXPECT_EQ(5u, group_dir_length);
}

TEST_F(SpecGroups, GroupReadsEachKeptSpecificationInOrderIntoOneList) {
    add_file("C:\\D\\b.txt");
    add_file("C:\\D\\a.doc");
    add_file("C:\\D\\c.txt");
    settings.sort = SORT_NONE;
    // B.TXT is covered by *.txt regardless of case; were it searched as well, b.txt would be
    // listed twice and file_count would be 4.
    give_specs({"C:\\D\\*.txt", "C:\\D\\*.doc", "C:\\D\\B.TXT"});
    sort_specs();
    list_specs();
    EXPECT_EQ((std::vector<std::string>{"C:\\D\\*.doc", "C:\\D\\*.txt"}), specs_now());
    EXPECT_EQ("a.doc\nb.txt\nc.txt\n\n", captured().out);
    EXPECT_EQ(3, file_count);   // the last group's list stays
}

TEST_F(SpecGroups, LongNamesVolumeLabelAndColumnsPerGroup) {
    settings.format = FORMAT_THREE_COLUMNS;
    column_count = 3;
    give_specs({"C:\\*.*"});
    list_specs();
    EXPECT_EQ(1, long_names_active);
    EXPECT_EQ(4, column_count);   // three columns show short names only
    EXPECT_STREQ("SYSTEMDISK1", volume_label);

    reset_core_state();
    column_count = 3;
    // Without sort_specs the given order holds, so D: is the last group and the values checked
    // below are the ones it leaves.
    give_specs({"C:\\*.*", "D:\\*.*"});
    list_specs();
    EXPECT_EQ(0, long_names_active);
    EXPECT_EQ(3, column_count);   // back to three for the short-name group
    EXPECT_STREQ("not used", volume_label);

    reset_core_state();
    column_count = 3;
    settings.long_names_enabled = 0;
    // Drops the searches of the two runs above, which would otherwise show up in reader_searches.
    scripted_clear_logs();
    give_specs({"C:\\*.*", "C:\\*.txt"});
    list_specs();
    EXPECT_EQ(0, long_names_active);
    EXPECT_EQ(3, column_count);
    EXPECT_EQ((std::vector<std::string>{"short 10 C:\\*.*"}), reader_searches());
}

TEST_F(SpecGroups, ExecOnlyWithOneSpecificationStillWritesTheLine) {
    settings.exec_only = 1;
    give_specs({"C:\\*.exe"});
    list_specs();
    EXPECT_EQ("\n", captured().out);
}

// The covering procedure as written: every pair, removal in place.
std::vector<std::string> covered_reference(std::vector<std::string> specs) {
    std::sort(specs.begin(), specs.end());
    std::vector<std::string> kept;
    size_t first = 0;
    while (first < specs.size()) {
        // Without a backslash rfind gives npos, and adding 1 wraps to 0: the directory is then
        // empty.
        size_t length = specs[first].rfind('\\') + 1;
        std::string dir = specs[first].substr(0, length);
        size_t last = first;
        // The equal length matters as well as the equal prefix: C:\A\C\D.TXT starts with C:\A\,
        // but its directory has 7 characters, not 5.
        while (last + 1 < specs.size() && specs[last + 1].rfind('\\') + 1 == length &&
               specs[last + 1].compare(0, length, dir) == 0) {
            ++last;
        }
        std::vector<std::string> group(specs.begin() + first, specs.begin() + last + 1);
        auto split = [&](const std::string& s, std::string& name, std::string& ext) {
            std::string tail = s.substr(length);
            // The last dot divides: "a.b.a" gives "a.b" and "a", ".a" an empty name. Without a dot
            // the whole tail is the name and the extension is empty, just as for "a.".
            size_t dot = tail.rfind('.');
            name = tail.substr(0, dot);
            ext = dot == std::string::npos ? "" : tail.substr(dot + 1);
        };
        for (size_t i = 0; i + 1 < group.size(); ++i) {
            for (size_t j = i + 1; j < group.size();) {
                std::string ni, ei, nj, ej;
                split(group[i], ni, ei);
                split(group[j], nj, ej);
                if (wild_match(ni.c_str(), nj.c_str()) && wild_match(ei.c_str(), ej.c_str())) {
                    // The next element moves into position j, so j advances only when nothing was
                    // erased. A dropped specification covers nothing afterwards.
                    group.erase(group.begin() + static_cast<long>(j));
                } else {
                    ++j;
                }
            }
        }
        kept.insert(kept.end(), group.begin(), group.end());
        first = last + 1;
    }
    return kept;
}

TEST_F(SpecGroups, CoveringMatchesTheEveryPairProcedure) {
    // The fixed seed repeats the same sequence on each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 random(12345);
    const char* pieces[] = {"a", "A", "b", "ab", "Ab", "?", "*", "a?", "?b", "a*", ".", ".a", ".A", ".b", ".*", ".?"};
    const char* dirs[] = {"C:\\X\\", "C:\\X\\Y\\", "C:\\Z\\"};
    for (int round = 0; round < 40; ++round) {
        // Removes the previous round's specifications, but resets the settings too, which is why
        // they are set again.
        reset_core_state();
        settings.batch_mode = 1;
        settings.color = 0;
        std::vector<std::string> specs;
        int count = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) {
            std::string s = dirs[random() % 3];
            int parts = 1 + static_cast<int>(random() % 3);
            for (int p = 0; p < parts; ++p) s += pieces[random() % 16];
            specs.push_back(s);
        }
        give_specs(specs);
        sort_specs();
        list_specs();
        ASSERT_EQ(covered_reference(specs), specs_now()) << "round " << round;
    }
}

TEST_F(SpecGroups, ManyPlainSpecificationsDropCaseDuplicates) {
    // Every fourth name also in capitals, which sort first and cover the small ones; the
    // pattern file1*.txt sorts after FILE12.TXT, which covers it.
    std::vector<std::string> specs, expected;
    for (int i = 0; i < 20000; ++i) {
        std::string name = "file" + std::to_string(i) + ".txt";
        specs.push_back("C:\\BIG\\" + name);
        // Of 20,000 names 5,000 are given twice. The name is changed in place, so expected
        // receives the capitals for these: FILE0.TXT, then file1.txt. Of 25,001 specifications
        // 20,000 remain.
        if (i % 4 == 0) {
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            specs.push_back("C:\\BIG\\" + name);
        }
        expected.push_back("C:\\BIG\\" + name);
    }
    specs.push_back("C:\\BIG\\file1*.txt");
    std::sort(expected.begin(), expected.end());
    give_specs(specs);
    sort_specs();
    list_specs();
    EXPECT_EQ(expected, specs_now());
}

}  // namespace
