// The listing of build/zavl as plain text: every layout on a folder of fixed names, sizes
// and times, on a mapped drive with a fixed label, cluster size and space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

// The byte strings are UTF-8, three bytes for one column on screen. Expected widths are therefore
// counted in columns: a row of four 19-column cells is 79 columns wide but 85 bytes long.
const std::string V = "\xE2\x94\x82";       // the cell separator (code page 437 B3h)
const std::string H = "\xE2\x95\x90";       // the horizontal frame character (CDh)
const std::string DOWN = "\xE2\x95\xA4";    // down tee (D1h)
const std::string UP = "\xE2\x95\xA7";      // up tee (CFh)

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}
std::string blanks(size_t n) { return std::string(n, ' '); }

// A 79-character frame line with the tee at the given indexes.
std::string frame(const std::string& tee, std::vector<size_t> at = {}) {
    // The tee replaces the frame character at its index, so the line stays 79 columns wide. An
    // index has to equal the column of a separator below or above it: four cells of 19 columns
    // have separators at 19, 39 and 59. An index of 79 or more would simply have no effect.
    std::string line;
    for (size_t i = 0; i < 79; ++i) {
        bool junction = false;
        for (size_t a : at) junction = junction || a == i;
        line += junction ? tee : H;
    }
    return line;
}

// The separator goes between cells only, never after the last one. A row that ends with a
// separator, as in the layouts that run across, has to add V itself.
std::string join(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? V : "") + cells[i];
    return line;
}

const std::string title = " ZAVL.EXE - Version 1.93";
const std::string stars = std::string(79, '*');
const std::string disk_line =
    "Total disk space = 1,073,741,824 bytes; Free disk space = 536,870,912 bytes";

// The directory is padded to 38 columns so that the label starts in the same place for short
// paths: 13 for "Directory of ", 38 for the path and one space put "Volume" at column 52. A longer
// path is not cut and pushes the label to the right.
std::string directory_line(const std::string& dir) {
    std::string padded = dir.size() < 38 ? dir + blanks(38 - dir.size()) : dir;
    return "Directory of " + padded + " Volume label is FIXTURE";
}

// The last line gets a newline too, so a comparison with whole output also checks how the output
// ends. An empty string in the list stands for a blank line.
std::string text_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// A mapped drive T: over a temporary folder: label FIXTURE, 32,768-byte clusters,
// 1 GiB in all and 512 MiB free. The program runs in an empty working directory with a
// configuration folder of its own.
class Listing : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::make_dir(tmp / "cwd");
        e2e::make_dir(tmp / "config");
        e2e::make_dir(drive_root());
    }

    std::string drive_root() { return tmp / "drive"; }
    std::string on_drive(const std::string& rel) { return drive_root() + "/" + rel; }

    // Runs the program on the mapped drive and hands back its output. The exit code is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the caller still goes on to compare the output.
    e2e::run_result run(std::vector<std::string> args) {
        e2e::run_options options;
        options.args = std::move(args);
        options.env["ZAVL_DRIVES"] =
            e2e::mapped_drive('T', drive_root(), "FIXTURE", 32768, 1073741824ull, 536870912ull);
        // Both the configuration folder and the home folder point into the temporary folder, so
        // settings of the person running the tests are kept away from the expected text.
        options.env["XDG_CONFIG_HOME"] = tmp / "config";
        options.env["HOME"] = tmp / "cwd";
        options.cwd = tmp / "cwd";
        e2e::run_result result = e2e::run(options);
        EXPECT_EQ(0, result.exit_code) << result.err;
        return result;
    }

    // docs/, alpha.txt, beta.c, gamma.bin and readme with fixed sizes and times.
    void make_standard_folder() {
        // The folder stays empty on purpose for its time: creating a file in it afterwards would
        // change its modification time, and the listings show that time.
        e2e::make_dir(on_drive("docs"), e2e::utc_time(2024, 1, 2, 3, 4, 6));
        e2e::make_file(on_drive("alpha.txt"), 1000, e2e::utc_time(2024, 3, 5, 14, 7, 30));
        // This size and the next sit on either side of a change of unit. In a size field of six
        // columns 99,999,999 is shown as 99999K, while 100,000,000 would need the seven characters
        // of 100000K and becomes 100M.
        e2e::make_file(on_drive("beta.c"), 99999999, e2e::utc_time(2023, 12, 31, 23, 59, 58));
        e2e::make_file(on_drive("gamma.bin"), 100000000, e2e::utc_time(2020, 2, 29, 0, 0, 0));
        e2e::make_file(on_drive("readme"), 0, e2e::utc_time(1999, 7, 4, 12, 30, 0));
    }

    // The standard folder's footer: sizes 200,000,999; clusters of 32,768 bytes: 1 for
    // alpha.txt, 3,052 each for beta.c and gamma.bin.
    std::vector<std::string> standard_footer(const std::string& closing) {
        // The count of 5 includes the folder docs, which adds nothing to either sum. The bytes are
        // 1,000 + 99,999,999 + 100,000,000 + 0, and the space is 6,105 clusters (1 + 3,052 +
        // 3,052) times 32,768. The empty readme occupies no cluster.
        return {closing,
                "5 files totalling 200,000,999 bytes, occupying 200,048,640 bytes of disk space.",
                disk_line};
    }

    // Builds the whole output for the root of T: with the full header. Tests with another
    // directory, a minimized header or no header put their text together themselves.
    std::string listing(const std::vector<std::string>& header_frame_and_cells,
                        const std::vector<std::string>& footer) {
        std::vector<std::string> lines = {title, stars, directory_line("T:\\")};
        lines.insert(lines.end(), header_frame_and_cells.begin(), header_frame_and_cells.end());
        lines.insert(lines.end(), footer.begin(), footer.end());
        return text_of(lines);
    }

    e2e::temp_dir tmp;
};

// ---- long names ----

TEST_F(Listing, FourLongColumnsDownByDefault) {
    // Entries run down the columns, directories first and then by name. Five entries in four
    // columns need two rows, and the extra entry goes to the first column: docs and alpha.txt,
    // then one entry in each of the others. Empty slots are filled with blanks.
    make_standard_folder();
    e2e::run_result r = run({"-kp", "T:\\*.*"});
    // longest name 9: 80 / (9 + 7 + 1) = 4 cells of 20 columns, names in 12
    EXPECT_EQ(listing({frame(DOWN, {19, 39, 59}),
                       join({" <DIR> docs        ", "99999K beta.c      ", "  100M gamma.bin   ",
                             "     0 readme      "}),
                       join({"  1000 alpha.txt   ", blanks(19), blanks(19), blanks(19)})},
                      standard_footer(frame(UP, {19, 39, 59}))),
              r.out);
}

TEST_F(Listing, FourLongColumnsAcross) {
    make_standard_folder();
    // Across, the entries fill one row after the other. The last row stops after its only entry
    // and one separator, with no blank cells, unlike the rows of the layout that runs down.
    e2e::run_result r = run({"-kph", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {19, 39, 59}),
                       join({" <DIR> docs        ", "  1000 alpha.txt   ", "99999K beta.c      ",
                             "  100M gamma.bin   "}),
                       "     0 readme      " + V},
                      standard_footer(frame(UP, {19, 39, 59}))),
              r.out);
}

TEST_F(Listing, OneColumnWithAttributesAndTimes) {
    make_standard_folder();
    // A single column has no tees in its frame. The size takes 14 columns and a space, which is
    // why the directory, which has no size, starts with 15 blanks. A file name is followed by a
    // space, a directory name in brackets is not.
    e2e::run_result r = run({"-kp1", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN),
                       blanks(15) + "_d___ Jan 02, 2024 03:04:06 [docs]",
                       "         1,000 a____ Mar 05, 2024 14:07:30 alpha.txt ",
                       "    99,999,999 a____ Dec 31, 2023 23:59:58 beta.c ",
                       "   100,000,000 a____ Feb 29, 2020 00:00:00 gamma.bin ",
                       "             0 a____ Jul 04, 1999 12:30:00 readme "},
                      standard_footer(frame(UP))),
              r.out);
}

TEST_F(Listing, TwoLongColumns) {
    make_standard_folder();
    // Five entries in two columns give three rows, three entries in the first column and two in
    // the second. Each cell is 39 columns wide: 6 for the size, 15 for date and time, 16 for the
    // name and two spaces.
    e2e::run_result r = run({"-kp2", "T:\\*.*"});
    // 80 / (9 + 23 + 1) = 2 cells of 40 columns, names in 16
    EXPECT_EQ(listing({frame(DOWN, {39}),
                       join({" <DIR> 02-Jan-24 03:04 docs            ",
                             "  100M 29-Feb-20 00:00 gamma.bin       "}),
                       join({"  1000 05-Mar-24 14:07 alpha.txt       ",
                             "     0 04-Jul-99 12:30 readme          "}),
                       join({"99999K 31-Dec-23 23:59 beta.c          ", blanks(39)})},
                      standard_footer(frame(UP, {39}))),
              r.out);
}

TEST_F(Listing, SixLongColumnsAndThreeBecomesFour) {
    make_standard_folder();
    e2e::run_result six = run({"-kp6", "T:\\*.*"});
    // 80 / 10 = 8 cells, at most 6: columns of 13, names in 12
    EXPECT_EQ(listing({frame(DOWN, {12, 25, 38, 51, 64}),
                       join({"docs        ", "alpha.txt   ", "beta.c      ", "gamma.bin   ",
                             "readme      ", blanks(12)})},
                      standard_footer(frame(UP, {12, 25, 38, 51, 64}))),
              six.out);
    // The two outputs are compared with each other and not with a fixed text, so this checks only
    // that both options give the same layout.
    e2e::run_result three = run({"-kp3", "T:\\*.*"});
    e2e::run_result four = run({"-kp4", "T:\\*.*"});
    EXPECT_EQ(four.out, three.out);   // three columns show short names only
}

// ---- short names ----

TEST_F(Listing, ShortNamesInThreeColumns) {
    make_standard_folder();
    // A cell is 25 columns wide: 8 for the name, 4 for the extension with its dot, 7 for the size,
    // a space and 5 for the date. That date is month and year, so 01-24 is January 2024.
    e2e::run_result r = run({"-kpl3", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {25, 51}),
                       join({"docs          <DIR> 01-24", "beta    .c   99999K 12-23",
                             "readme            0 07-99"}),
                       join({"alpha   .txt   1000 03-24", "gamma   .bin   100M 02-20", blanks(25)})},
                      standard_footer(frame(UP, {25, 51}))),
              r.out);
}

TEST_F(Listing, ShortNamesInTwoColumns) {
    make_standard_folder();
    // The spacing has to stay uneven. The eight digits of beta.c make its cell 39 columns wide
    // where the others have 38, so its separator stands under the tee at 39 and those of the two
    // rows above one column further left.
    e2e::run_result r = run({"-kpl2", "T:\\*.*"});
    // 99,999,999 bytes in full (one column wider), 100,000,000 as 100000K
    EXPECT_EQ(listing({frame(DOWN, {39}),
                       join({"docs            <DIR>  02-Jan-24 03:04",
                             "gamma   .bin  100000K  29-Feb-20 00:00"}),
                       join({"alpha   .txt     1000  05-Mar-24 14:07",
                             "readme              0  04-Jul-99 12:30"}),
                       join({"beta    .c    99999999  31-Dec-23 23:59", blanks(39)})},
                      standard_footer(frame(UP, {39}))),
              r.out);
}

TEST_F(Listing, ShortNamesInFourAndSixColumns) {
    make_standard_folder();
    e2e::run_result four = run({"-kpl", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {19, 39, 59}),
                       join({"docs          <DIR>", "beta    .c   99999K", "gamma   .bin   100M",
                             "readme            0"}),
                       join({"alpha   .txt   1000", blanks(19), blanks(19), blanks(19)})},
                      standard_footer(frame(UP, {19, 39, 59}))),
              four.out);
    // Six columns leave room for the name alone, in 12 columns. A name without an extension is
    // padded over the place of the dot as well.
    e2e::run_result six = run({"-kpl6", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {12, 25, 38, 51, 64}),
                       join({"docs        ", "alpha   .txt", "beta    .c  ", "gamma   .bin",
                             "readme      ", blanks(12)})},
                      standard_footer(frame(UP, {12, 25, 38, 51, 64}))),
              six.out);
}

TEST_F(Listing, SevenShortNamesDownAndAcrossInThreeColumns) {
    for (const char* n : {"a1.txt", "a2.txt", "a3.txt", "a4.txt", "a5.txt", "a6.txt", "a7.txt"}) {
        e2e::make_file(on_drive(n), 10, e2e::utc_time(2021, 6, 1, 8, 0, 0));
    }
    // The cell is 25 columns wide only for a one-digit number; an eighth or ninth file would fit
    // this pattern, a tenth would not.
    auto cell = [](int i) { return "a" + std::to_string(i) + "      .txt     10 06-21"; };
    std::vector<std::string> footer = {
        frame(UP, {25, 51}), "7 files totalling 70 bytes, occupying 229,376 bytes of disk space.",
        disk_line};
    // Seven entries in three columns are spread as 3, 2 and 2, not as 3, 3 and 1: the second
    // column starts with a4 and the third with a6.
    e2e::run_result down = run({"-kpl3", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {25, 51}), join({cell(1), cell(4), cell(6)}),
                       join({cell(2), cell(5), cell(7)}), join({cell(3), blanks(25), blanks(25)})},
                      footer),
              down.out);
    e2e::run_result across = run({"-kpl3h", "T:\\*.*"});
    EXPECT_EQ(listing({frame(DOWN, {25, 51}), join({cell(1), cell(2), cell(3)}),
                       join({cell(4), cell(5), cell(6)}), cell(7) + V},
                      footer),
              across.out);
}

// ---- other layouts ----

TEST_F(Listing, ByExtension) {
    make_standard_folder();
    // Names are printed without their extension, which heads the line instead. The folder docs and
    // the file readme have none and share the first line, behind four blanks.
    e2e::run_result r = run({"-kpq", "T:\\*.*"});
    // sorted by extension, directories first; the widest extension has 4 characters
    EXPECT_EQ(listing({frame(DOWN), "    : docs, readme", ".bin: gamma", ".c  : beta", ".txt: alpha"},
                      standard_footer(frame(UP))),
              r.out);
}

TEST_F(Listing, BatchNamesBetweenTexts) {
    make_standard_folder();
    // The brackets only mark the text before and after each name and are not printed: "[copy " and
    // "] A:" turn docs into "copy docs A:". There is no header or footer, and the directory is
    // listed like a file.
    e2e::run_result r = run({"-kpb", "[copy ", "] A:", "T:\\*.*"});
    EXPECT_EQ("copy docs A:\ncopy alpha.txt A:\ncopy beta.c A:\ncopy gamma.bin A:\ncopy readme A:\n",
              r.out);
    // With nothing to list the output is empty, without even the message that the other layouts
    // give, so a batch file made from it has no stray line.
    e2e::run_result none = run({"-kpb", "T:\\*.xyz"});
    EXPECT_EQ("", none.out);
}

TEST_F(Listing, NoMatchingFiles) {
    make_standard_folder();
    // The message ends with a line feed followed by a carriage return, so it is joined by hand
    // between two calls of text_of, which ends lines with a line feed only. An empty result still
    // counts as success, since run expects exit code 0.
    e2e::run_result r = run({"-kp", "T:\\*.xyz"});
    EXPECT_EQ(text_of({title, stars, directory_line("T:\\"), frame(DOWN)}) +
                  "No matching files found.\n\r" +
                  text_of({frame(UP), "0 files totalling 0 bytes, occupying 0 bytes of disk space.",
                           disk_line}),
              r.out);
}

TEST_F(Listing, MinimizedHeaderAndFooter) {
    make_standard_folder();
    e2e::run_result r = run({"-kpm", "T:\\*.*"});
    EXPECT_EQ(text_of({" ZAVL 1.93 T:\\" + blanks(35) + "   Volume label is FIXTURE",
                       join({" <DIR> docs        ", "99999K beta.c      ", "  100M gamma.bin   ",
                             "     0 readme      "}),
                       join({"  1000 alpha.txt   ", blanks(19), blanks(19), blanks(19)}),
                       "5 files: 200,000,999 <200,048,640>; Disk: 536,870,912 <1,073,741,824>"}),
              r.out);
}

TEST_F(Listing, TwoGroupsAreSeparatedByAnEmptyLine) {
    e2e::make_file(on_drive("one/a.txt"), 1, e2e::utc_time(2022, 5, 6, 7, 8, 10));
    e2e::make_file(on_drive("two/b.txt"), 2, e2e::utc_time(2022, 5, 6, 7, 8, 10));
    // The directories are given as two, one and expected as one, two, so the test also covers
    // their sorting.
    e2e::run_result r = run({"-kp6", "T:\\two\\*.*", "T:\\one\\*.*"});
    // six cells of 13 columns; a single entry fills the first slot of its row
    const std::vector<size_t> at = {12, 25, 38, 51, 64};
    // Each group repeats the asterisks, directory line and footer, while the title appears once.
    // The empty string at the end gives a blank line after the last group as well as between the
    // two.
    auto group = [&](const std::string& dir, const std::string& name, const std::string& bytes) {
        return text_of({stars, directory_line(dir), frame(DOWN, at),
                        join({name + blanks(7), blanks(12), blanks(12), blanks(12), blanks(12),
                              blanks(12)}),
                        frame(UP, at),
                        "1 files totalling " + bytes + " bytes, occupying 32,768 bytes of disk space.",
                        disk_line, ""});
    };
    EXPECT_EQ(text_of({title}) + group("T:\\one\\", "a.txt", "1") + group("T:\\two\\", "b.txt", "2"),
              r.out);
}

// ---- sizes and widths ----

TEST_F(Listing, FilesOfFourGigabytesAndMore) {
    // The suffix matters: 5 << 30 does not fit in a 32-bit int. The other file is one byte short
    // of 4 GiB, the largest size a 32-bit number can hold.
    e2e::make_file(on_drive("five.bin"), 5ull << 30, e2e::utc_time(2025, 1, 1, 0, 0, 0));
    e2e::make_file(on_drive("huge.bin"), 4294967295ull, e2e::utc_time(2025, 1, 1, 0, 0, 0));
    e2e::run_result one = run({"-kp1", "T:\\*.*"});
    // 4,294,967,295 bytes are 131,072 clusters, whose 32-bit product with the cluster
    // size wraps to 0, as on DOS; the 5 GiB file, which DOS cannot hold, occupies its
    // 163,840 clusters in full
    EXPECT_EQ(listing({frame(DOWN), " 5,368,709,120 a____ Jan 01, 2025 00:00:00 five.bin ",
                       " 4,294,967,295 a____ Jan 01, 2025 00:00:00 huge.bin "},
                      {frame(UP),
                       "2 files totalling 9,663,676,415 bytes, occupying 5,368,709,120 bytes of "
                       "disk space.",
                       disk_line}),
              one.out);
    e2e::run_result four = run({"-kp", "T:\\*.*"});
    std::vector<std::string> lines = e2e::lines_of(four.out);
    ASSERT_GE(lines.size(), 5u);
    // Sizes in M are divided by a million and cut, not rounded: 5,368,709,120 gives 5368M and
    // 4,294,967,295 gives 4294M. Index 4 is the first row of cells, after title, asterisks,
    // directory line and frame.
    EXPECT_EQ(join({" 5368M five.bin    ", " 4294M huge.bin    ", blanks(19), blanks(19)}), lines[4]);
}

TEST_F(Listing, Utf8NamesKeepTheColumns) {
    e2e::make_file(on_drive("caf\xC3\xA9.txt"), 1, e2e::utc_time(2022, 1, 1));
    e2e::make_file(on_drive("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.md"), 2, e2e::utc_time(2022, 1, 1));
    e2e::make_file(on_drive("plain.txt"), 3, e2e::utc_time(2022, 1, 1));
    // Padding has to count screen columns and not bytes. The first name has 9 bytes but 8 columns
    // and gets 8 blanks; the second has 12 bytes but 9 columns, two for each of its three wide
    // characters, and gets 7.
    e2e::run_result r = run({"-kp2", "T:\\*.*"});
    // the longest name takes 9 columns: two cells of 40, names in 16 columns
    EXPECT_EQ(listing({frame(DOWN, {39}),
                       join({"     1 01-Jan-22 00:00 caf\xC3\xA9.txt" + blanks(8),
                             "     2 01-Jan-22 00:00 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.md" +
                                 blanks(7)}),
                       join({"     3 01-Jan-22 00:00 plain.txt" + blanks(7), blanks(39)})},
                      {frame(UP, {39}),
                       "3 files totalling 6 bytes, occupying 98,304 bytes of disk space.", disk_line}),
              r.out);
}

TEST_F(Listing, LongDirectoryPutsTheLabelOnItsOwnLine) {
    // The numbers in the names are lengths of the whole path. With 43 characters the line is 13 +
    // 43 + 24 = 80 columns long and still holds the label; one more character would make it 81,
    // and the label moves to the next line.
    std::string name43(39, 'd');   // T:\ + 39 + \ = 43 characters
    std::string name44(40, 'e');
    e2e::make_file(on_drive(name43 + "/x"), 1, e2e::utc_time(2022, 1, 1));
    e2e::make_file(on_drive(name44 + "/x"), 1, e2e::utc_time(2022, 1, 1));
    e2e::run_result r43 = run({"-kp", "T:\\" + name43 + "\\*.*"});
    std::vector<std::string> lines = e2e::lines_of(r43.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("Directory of T:\\" + name43 + "\\ Volume label is FIXTURE", lines[2]);
    e2e::run_result r44 = run({"-kp", "T:\\" + name44 + "\\*.*"});
    lines = e2e::lines_of(r44.out);
    ASSERT_GE(lines.size(), 4u);
    // The space after the directory stays at the end of the line, and the label below starts
    // without one.
    EXPECT_EQ("Directory of T:\\" + name44 + "\\ ", lines[2]);
    EXPECT_EQ("Volume label is FIXTURE", lines[3]);
}

TEST_F(Listing, AttributesOfReadOnlyAndHiddenEntries) {
    e2e::make_file(on_drive(".hidden"), 5, e2e::utc_time(2022, 1, 1));
    e2e::make_file(on_drive("locked.dat"), 6, e2e::utc_time(2022, 1, 1));
    // No write permission is left for anybody, which appears as r in the last place of the
    // attributes. The hidden mark of the other file comes from the dot its name starts with.
    e2e::fs::permissions(on_drive("locked.dat"), e2e::fs::perms::owner_read |
                                                     e2e::fs::perms::group_read |
                                                     e2e::fs::perms::others_read);
    e2e::run_result r = run({"-kp1", "T:\\*.*"});
    std::vector<std::string> lines = e2e::lines_of(r.out);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ("             5 a__h_ Jan 01, 2022 00:00:00 .hidden ", lines[4]);
    EXPECT_EQ("             6 a___r Jan 01, 2022 00:00:00 locked.dat ", lines[5]);
}

TEST_F(Listing, NoArgumentsListTheWorkingDirectory) {
    e2e::make_file(tmp / "cwd/only.txt", 3, e2e::utc_time(2022, 1, 1));
    // The options are set up here because run would map the drive. The layout with names only
    // prints no label or disk space, values that would differ from machine to machine for a real
    // folder.
    e2e::run_options options;
    options.args = {"-kpb"};
    options.env["XDG_CONFIG_HOME"] = tmp / "config";
    options.cwd = tmp / "cwd";
    e2e::run_result r = e2e::run(options);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("only.txt\n", r.out);
}

}  // namespace
