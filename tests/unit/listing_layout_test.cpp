// The layouts of show_listing on hand-built lists: down, across, by extension, batch and
// the empty list, with short and long names.
#include "listing_support.h"

#include "show/cells.h"

namespace {

using namespace listing_test;

using Layout = ListingTest;

// The listing's top line, 79 characters like the frame lines that junctions() builds.
const std::string stars = repeat('*', 79);
// The path and the label must match what SetUp puts in group_dir and volume_label. The parts take
// 21 + 30 + 22 = 73 characters.
const std::string directory_line =
    "Directory of C:\\DATA\\" + repeat(' ', 30) + " Volume label is DISK1";
// Both sizes must match the scripted drive C: that SetUp adds.
const std::string disk_line =
    "Total disk space = 409,600,000 bytes; Free disk space = 163,840,000 bytes";

// Seven files of 100 bytes total 700, but each fills one 4,096-byte cluster, hence the 28,672
// occupied bytes in the footer.
void add_seven(test_list& list) {
    for (char c = 'A'; c <= 'G'; ++c) list.add_short(std::string(1, c) + ".TXT", 100);
    // Must follow the last add: install() sets the links, the tail and the count, so an entry
    // added later stays out of the list until the next install().
    list.install();
}

// One cell of 25 characters: the base padded to 8, the extension, the size, and the date as month
// and year. With a separator after each, the junctions fall at 25 and 25 + 1 + 25 = 51.
std::string three_cell(char c) { return std::string(1, c) + "       .TXT    100 03-24"; }

// Seven entries in three columns split 3, 2, 2: the one left over goes to the leftmost column.
TEST_F(Layout, SevenEntriesDownInThreeColumns) {
    column_count = 3;
    add_seven(list);
    show_listing();
    // Going down, a cell without an entry is still written at full width, so the separators stay
    // under the junctions.
    const std::string blank = repeat(' ', 25);
    EXPECT_EQ(stars + "\n" + directory_line + "\n" + junctions({25, 51}) + "\n" +
                  three_cell('A') + "|" + three_cell('D') + "|" + three_cell('F') + "\n" +
                  three_cell('B') + "|" + three_cell('E') + "|" + three_cell('G') + "\n" +
                  three_cell('C') + "|" + blank + "|" + blank + "\n" +
                  junctions({25, 51}) + "\n" +
                  "7 files totalling 700 bytes, occupying 28,672 bytes of disk space.\n" +
                  disk_line + "\n",
              output());
    EXPECT_EQ(3u, cells_per_row);
}

// Going across, a short last row just stops after the separator behind its last entry; unlike the
// listing that goes down, it gets no blank cells.
TEST_F(Layout, SevenEntriesAcrossInThreeColumns) {
    column_count = 3;
    settings.horz = 1;
    add_seven(list);
    show_listing();
    EXPECT_EQ((std::vector<std::string>{
                  three_cell('A') + "|" + three_cell('B') + "|" + three_cell('C'),
                  three_cell('D') + "|" + three_cell('E') + "|" + three_cell('F'),
                  three_cell('G') + "|",
              }),
              cell_lines());
}

// Filling each column to the full height of two would give 2, 2, 2, 0 and leave the last one
// empty; the expected split keeps an entry in each of the four.
TEST_F(Layout, DownFillsTheLeftColumnsFirst) {
    column_count = 4;
    for (int i = 0; i < 6; ++i) list.add_short("F" + std::to_string(i) + ".C", 5);
    list.install();
    show_listing();
    auto cell = [](int i) { return "F" + std::to_string(i) + "      .C        5"; };
    // columns of 2, 2, 1 and 1 entries
    EXPECT_EQ((std::vector<std::string>{
                  cell(0) + "|" + cell(2) + "|" + cell(4) + "|" + cell(5),
                  cell(1) + "|" + cell(3) + "|" + repeat(' ', 19) + "|" + repeat(' ', 19),
              }),
              cell_lines());
    // Index 2 is the line under the stars and the directory line. Cells of 19 characters put the
    // junctions at 19, 39 and 59.
    EXPECT_EQ(junctions({19, 39, 59}), output_lines()[2]);
}

// The filled cell has 38 characters and the empty one 39, so the row is 38 + 1 + 39 = 78 long.
TEST_F(Layout, TwoShortColumnsLeaveWiderEmptyCells) {
    column_count = 2;
    list.add_short("ONE.TXT", 1);
    list.install();
    show_listing();
    EXPECT_EQ((std::vector<std::string>{"ONE     .TXT        1  05-Mar-24 14:07|" + repeat(' ', 39)}),
              cell_lines());
}

// Six columns leave room for the name alone, 8 + 4 = 12 characters, so no size or date shows.
// Seven entries split 2, 1, 1, 1, 1, 1, which puts B under A and C at the top of the second
// column.
TEST_F(Layout, SixShortColumns) {
    column_count = 6;
    for (const char* n : {"A.1", "B.2", "C.3", "D.4", "E.5", "F.6", "G.7"}) list.add_short(n, 0);
    list.install();
    show_listing();
    EXPECT_EQ((std::vector<std::string>{
                  "A       .1  |C       .3  |D       .4  |E       .5  |F       .6  |G       .7  ",
                  "B       .2  |" + repeat(' ', 12) + "|" + repeat(' ', 12) + "|" + repeat(' ', 12) +
                      "|" + repeat(' ', 12) + "|" + repeat(' ', 12),
              }),
              cell_lines());
    EXPECT_EQ(junctions({12, 25, 38, 51, 64}), output_lines()[2]);
}

// A directory has blanks in place of its size, and brackets where a file name has a space on
// either side, so the names still line up.
TEST_F(Layout, OneColumnOfFilesAndDirectories) {
    column_count = 1;
    list.add_short("SUB", 0, ATTR_DIRECTORY);
    list.add_short("A.TXT", 1000);
    list.install();
    show_listing();
    EXPECT_EQ((std::vector<std::string>{
                  repeat(' ', 15) + "_d___ Mar 05, 2024 14:07:30 [SUB         ]",
                  "         1,000 a____ Mar 05, 2024 14:07:30 A       .TXT ",
              }),
              cell_lines());
    // A single column has no separators, so its frame line has no junctions.
    EXPECT_EQ(repeat('=', 79), output_lines()[2]);
}

TEST_F(Layout, ColumnCountZeroListsOneColumn) {
    column_count = 0;
    list.add_short("A.TXT", 1);
    list.add_short("B.TXT", 2);
    list.install();
    show_listing();
    EXPECT_EQ(1u, cells_per_row);
    EXPECT_EQ((std::vector<std::string>{
                  "             1 a____ Mar 05, 2024 14:07:30 A       .TXT ",
                  "             2 a____ Mar 05, 2024 14:07:30 B       .TXT ",
              }),
              cell_lines());
    // Output accumulates, so without this the line count below would include the first listing.
    clear_captured();
    // With one cell to a row, going across must also give one line per entry.
    settings.horz = 1;
    show_listing();
    EXPECT_EQ(2u, cell_lines().size());
}

TEST_F(Layout, EmptyListSaysSo) {
    column_count = 4;
    // A value left from an earlier listing: the frame lines of an empty list must still come out
    // without junctions.
    cells_per_row = 4;
    list.install();
    show_listing();
    EXPECT_EQ(stars + "\n" + directory_line + "\n" + repeat('=', 79) + "\n" +
                  "No matching files found.\n\r" + repeat('=', 79) + "\n" +
                  "0 files totalling 0 bytes, occupying 0 bytes of disk space.\n" + disk_line + "\n",
              output());
}

// Batch mode writes neither header nor footer, and puts directories out like files. The full names
// appear although SetUp leaves long_names_active at 0.
TEST_F(Layout, BatchWritesBareNamesBetweenTheTexts) {
    settings.batch_mode = 1;
    snprintf(batch_before, sizeof batch_before, "%s", "copy ");
    snprintf(batch_after, sizeof batch_after, "%s", " a:");
    list.add_long("first file.txt", 1);
    list.add_long("dir", 0, ATTR_DIRECTORY);
    list.install();
    show_listing();
    EXPECT_EQ("copy first file.txt a:\ncopy dir a:\n", output());
    clear_captured();
    // With no entries, batch mode must write nothing at all, not even the message that no files
    // were found.
    list.uninstall();
    show_listing();
    EXPECT_EQ("", output());
}

TEST_F(Layout, LongNamesTwoColumnsFitByTheLongestName) {
    long_names_active = 1;
    column_count = 2;
    list.add_long(repeat('a', 16), 10);
    list.add_long("b.txt", 20);
    list.install();
    show_listing();
    EXPECT_EQ(2u, cells_per_row);   // 80 / (16 + 24) = 2, C = 40, N = 16
    // The size, date and time take 23 characters with their spaces, so 23 + 16 = 39, and the
    // separator completes the 40 of the cell.
    const std::string a = "    10 05-Mar-24 14:07 " + repeat('a', 16);
    const std::string b = "    20 05-Mar-24 14:07 b.txt" + repeat(' ', 11);
    EXPECT_EQ(39u, a.size());
    EXPECT_EQ((std::vector<std::string>{a + "|" + b}), cell_lines());
    EXPECT_EQ(junctions({39}), output_lines()[2]);

    clear_captured();
    // One more character in the longest name is enough to lose the second column. The two earlier
    // entries are still owned by the list, so install() links all three.
    list.add_long(repeat('c', 17), 30);
    list.install();
    show_listing();
    EXPECT_EQ(1u, cells_per_row);   // 80 / (17 + 24) = 1, C = 80, N = 56
    std::vector<std::string> lines = cell_lines();
    ASSERT_EQ(3u, lines.size());
    // The name field is now 56 wide: 16 characters and 40 blanks, and 23 + 56 = 79 for the whole
    // line.
    EXPECT_EQ("    10 05-Mar-24 14:07 " + repeat('a', 16) + repeat(' ', 40), lines[0]);
    EXPECT_EQ(79u, lines[2].size());
}

// The longest name has exactly 12 characters, the full width of a cell, and must appear uncut
// beside its separator.
TEST_F(Layout, LongNamesSixColumnsOfTwelve) {
    long_names_active = 1;
    column_count = 6;
    for (const char* n : {"alpha.c", "beta.c", "gamma.c", "delta.c", "epsilon.c", "zeta.c",
                          "twelve_chars"}) {
        list.add_long(n, 1);
    }
    list.install();
    show_listing();
    EXPECT_EQ(6u, cells_per_row);
    EXPECT_STREQ("%-12s", long_name_format);
    EXPECT_EQ((std::vector<std::string>{
                  "alpha.c     |gamma.c     |delta.c     |epsilon.c   |zeta.c      |twelve_chars",
                  "beta.c      |" + repeat(' ', 12) + "|" + repeat(' ', 12) + "|" + repeat(' ', 12) +
                      "|" + repeat(' ', 12) + "|" + repeat(' ', 12),
              }),
              cell_lines());
}

TEST_F(Layout, Utf8NamesKeepTheColumnsStraight) {
    long_names_active = 1;
    column_count = 4;
    list.add_long("caf\xC3\xA9.txt", 5);              // 8 columns, 9 bytes
    list.add_long("\xE6\x97\xA5\xE6\x9C\xAC.md", 6);  // two wide characters: 7 columns
    list.add_long("plain.txt", 7);                     // 9 columns
    list.add_long("x", 8);
    list.install();
    show_listing();
    // L = 9: 80 / (9 + 7 + 1) = 4 cells, C = 20, N = 12
    EXPECT_EQ(4u, cells_per_row);
    // Padding goes by display columns, not bytes: the first name gets 12 - 8 = 4 blanks and the
    // second 12 - 7 = 5, though both are 9 bytes long. Counting bytes would shift the separators.
    EXPECT_EQ((std::vector<std::string>{"     5 caf\xC3\xA9.txt    |     6 \xE6\x97\xA5\xE6\x9C\xAC.md     |"
                                        "     7 plain.txt   |     8 x           "}),
              cell_lines());
}

// Each name takes 9 columns after a prefix of 7, so eight names end at 7 + 8 * 9 = 79 and the
// ninth starts a new line. Groups come in the order their extensions first appear, and names
// without an extension form a group of their own.
TEST_F(Layout, ByExtensionShortNamesWrapAfterEightNames) {
    settings.by_extension = 1;
    column_count = 1;
    for (int i = 1; i <= 9; ++i) list.add_short("N" + std::to_string(i) + ".HTML", 1);
    list.add_short("README", 1);
    list.add_short("Z.C", 1);
    list.install();
    show_listing();
    std::string first = ".HTML: ";   // the widest extension is 5 characters here
    for (int i = 1; i <= 8; ++i) first += "N" + std::to_string(i) + "       ";
    EXPECT_EQ((std::vector<std::string>{
                  first.substr(0, first.size()),
                  repeat(' ', 7) + "N9       ",
                  "     : README   ",
                  ".C   : Z        ",
              }),
              cell_lines());
    EXPECT_EQ(repeat('=', 79), output_lines()[2]);   // no junctions: cells_per_row stays 0
}

TEST_F(Layout, ByExtensionLongNamesAreAList) {
    settings.by_extension = 1;
    long_names_active = 1;
    column_count = 1;
    // The only dot comes first, so the whole name is the extension and nothing is left to write
    // after the colon.
    list.add_long(".vimrc", 1);
    list.add_long("archive.tar.gz", 1);
    // Differs from .gz only in case, so it must join that group.
    list.add_long("b.GZ", 1);
    // Three names end at column 8 + 3 * 19 = 65; a fourth would reach 84, so the line wraps. The
    // 19 includes the extension, which is not written.
    for (int i = 0; i < 7; ++i) list.add_long("file-number-" + std::to_string(i) + ".txt", 1);
    list.install();
    show_listing();
    // E = 6 (".vimrc"); each .txt name takes 19 columns from column 8 on
    EXPECT_EQ((std::vector<std::string>{
                  ".vimrc: ",
                  ".gz   : archive.tar, b",
                  ".txt  : file-number-0, file-number-1, file-number-2, ",
                  repeat(' ', 8) + "file-number-3, file-number-4, file-number-5, ",
                  repeat(' ', 8) + "file-number-6",
              }),
              cell_lines());
}

}  // namespace
