// Every cell of the short-name and long-name printer tables, with the texts they use.
#include "listing_support.h"

#include "show/cells.h"

namespace {

using namespace listing_test;

using Cells = ListingTest;

// Clears the capture first, so the result holds only this one call's output however often a test
// uses it. The slot is called without a null check, so even the column counts that print nothing
// need a real function in the table.
std::string printed(const cell_printer* table, int columns, const file_entry& e) {
    clear_captured();
    table[columns](&e);
    return captured().out;
}

TEST(AttributeText, EveryValueFollowsTheBits) {
    // Six bits give 64 entries. Bit 0x08 has no letter, so values differing only there share a
    // text: 0x08 reads like 0.
    for (int a = 0; a < 64; ++a) {
        std::string expected;
        expected += a & 0x20 ? 'a' : '_';
        expected += a & 0x10 ? 'd' : '_';
        expected += a & 0x04 ? 's' : '_';
        expected += a & 0x02 ? 'h' : '_';
        expected += a & 0x01 ? 'r' : '_';
        EXPECT_EQ(expected, attribute_text[a]) << a;
    }
    EXPECT_STREQ("_____", attribute_text[0x08]);
    EXPECT_STREQ("ad_hr", attribute_text[0x33]);
    EXPECT_STREQ("a_shr", attribute_text[0x27]);
    EXPECT_STREQ("adshr", attribute_text[0x3F]);
}

TEST(MonthName, OutsideOneToTwelveIsShownAsUnknown) {
    EXPECT_STREQ("Jan", month_name(1));
    EXPECT_STREQ("Dec", month_name(12));
    // A DOS date keeps the month in four bits, so 0 and 13 to 15 are the bad values an entry can
    // really hold.
    for (unsigned m : {0u, 13u, 14u, 15u}) EXPECT_STREQ("???", month_name(m)) << m;
}

TEST_F(Cells, OneColumnShortCells) {
    file_entry& file = list.add_short("REPORT.TXT", 1234567, 0x21);
    file_entry& dir = list.add_short("SUB", 0, ATTR_DIRECTORY);
    // 0x41 has a bit above 0x3F and so no entry in the 64 attribute texts; the cell shows the
    // number in hex instead.
    file_entry& odd = list.add_short("ODD.X", 0, 0x41);
    odd.date = static_cast<uint16_t>((44 << 9) | (13 << 5) | 5);
    odd.time = time_of(9, 5, 0);
    const std::string file_cell = "     1,234,567 a___r Mar 05, 2024 14:07:30 REPORT  .TXT ";
    EXPECT_EQ(56u, file_cell.size());
    EXPECT_EQ(file_cell, printed(short_cell_printers, 1, file));
    // The 15 blanks are the 14-character size field, left empty for a directory, and its
    // separator.
    EXPECT_EQ(repeat(' ', 15) + "_d___ Mar 05, 2024 14:07:30 [SUB         ]",
              printed(short_cell_printers, 1, dir));
    EXPECT_EQ("             0  0x41  ??? 05, 2024 09:05:00 ODD     .X   ",
              printed(short_cell_printers, 1, odd));
}

TEST_F(Cells, OneColumnLongCellsShowTheWholeSize) {
    long_names_active = 1;
    // The operand is widened before the shift, as 5 << 30 is 5,368,709,120 and exceeds 32 bits.
    file_entry& big = list.add_long("disk image.iso", file_size_t{5} << 30);
    file_entry& dir = list.add_long("My Folder", 0, ATTR_DIRECTORY);
    EXPECT_EQ(" 5,368,709,120 a____ Mar 05, 2024 14:07:30 disk image.iso ",
              printed(long_cell_printers, 1, big));
    EXPECT_EQ(repeat(' ', 15) + "_d___ Mar 05, 2024 14:07:30 [My Folder]",
              printed(long_cell_printers, 1, dir));
    // Both tables share this function, so the choice between a padded short name and a whole long
    // one is made inside it.
    EXPECT_EQ(short_cell_printers[1], long_cell_printers[1]);
}

struct size_case {
    file_size_t size;
    const char* two;     // two short columns: the size piece
    const char* three;   // three short columns
    const char* four;    // four short columns
    const char* field;   // the long-name size field
};

TEST_F(Cells, SizesByColumnsAtEveryBoundary) {
    // Two columns keep bytes up to 99,999,999 and then use K, an eight-character value widening
    // the piece by one. The narrower fields switch to K at 1,000,000 and to M at 100,000,000.
    // Units are powers of 1000 and cut, not rounded: 99,999,999 gives 99999K.
    const size_case cases[] = {
        {0, "      0  ", "     0 ", "     0", "     0 "},
        {999999, " 999999  ", "999999 ", "999999", "999999 "},
        {1000000, "1000000  ", " 1000K ", " 1000K", " 1000K "},
        {12345678, "12345678  ", "12345K ", "12345K", "12345K "},
        {99999999, "99999999  ", "99999K ", "99999K", "99999K "},
        {100000000, "100000K  ", "  100M ", "  100M", "  100M "},
        {1000000000, "1000000K  ", " 1000M ", " 1000M", " 1000M "},
    };
    long_names_active = 0;
    // Must be set before the long cells print, since they take the name's padding from it: "a.txt"
    // gets one blank to fill six.
    snprintf(long_name_format, sizeof long_name_format, "%s", "%-6s");
    for (const size_case& c : cases) {
        file_entry& e = list.add_short("A.TXT", c.size);
        EXPECT_EQ(std::string("A       .TXT  ") + c.two + "05-Mar-24 14:07",
                  printed(short_cell_printers, 2, e)) << c.size;
        EXPECT_EQ(std::string("A       .TXT ") + c.three + "03-24",
                  printed(short_cell_printers, 3, e)) << c.size;
        EXPECT_EQ(std::string("A       .TXT ") + c.four, printed(short_cell_printers, 4, e)) << c.size;
        file_entry& l = list.add_long("a.txt", c.size);
        EXPECT_EQ(std::string(c.field) + "a.txt ", printed(long_cell_printers, 4, l)) << c.size;
    }
}

TEST_F(Cells, ShortCellWidthsForFilesAndDirectories) {
    file_entry& file = list.add_short("PROGRAM.EXE", 500);
    file_entry& dir = list.add_short("SUB.D", 0, ATTR_DIRECTORY);
    struct { int columns; const char* file; const char* dir; } cases[] = {
        {2, "PROGRAM .EXE      500  05-Mar-24 14:07", "SUB     .D      <DIR>  05-Mar-24 14:07"},
        {3, "PROGRAM .EXE    500 03-24", "SUB     .D    <DIR> 03-24"},
        {4, "PROGRAM .EXE    500", "SUB     .D    <DIR>"},
        {6, "PROGRAM .EXE", "SUB     .D  "},
    };
    // Indexed by column count; the zeros are never compared. For two columns, 12 for the name, 2
    // blanks, 7 for the size, 2 blanks and 15 for date and time make 38.
    const size_t widths[] = {0, 0, 38, 25, 19, 0, 12};
    for (const auto& c : cases) {
        EXPECT_EQ(c.file, printed(short_cell_printers, c.columns, file));
        EXPECT_EQ(c.dir, printed(short_cell_printers, c.columns, dir));
        EXPECT_EQ(widths[c.columns], std::string(c.file).size());
        EXPECT_EQ(widths[c.columns], std::string(c.dir).size());
    }
    EXPECT_EQ("", printed(short_cell_printers, 0, file));
    EXPECT_EQ("", printed(short_cell_printers, 5, file));
}

TEST_F(Cells, LongCellsPadTheNameField) {
    long_names_active = 1;
    // "notes.md" gets four blanks and "src" nine, so whatever follows lines up.
    snprintf(long_name_format, sizeof long_name_format, "%s", "%-12s");
    file_entry& file = list.add_long("notes.md", 2500000);
    file_entry& dir = list.add_long("src", 0, ATTR_DIRECTORY);
    EXPECT_EQ(" 2500K 05-Mar-24 14:07 notes.md    ", printed(long_cell_printers, 2, file));
    EXPECT_EQ(" <DIR> 05-Mar-24 14:07 src         ", printed(long_cell_printers, 2, dir));
    EXPECT_EQ(" <DIR> src         ", printed(long_cell_printers, 4, dir));
    EXPECT_EQ("notes.md    ", printed(long_cell_printers, 6, file));
    EXPECT_EQ("", printed(long_cell_printers, 3, file));
    EXPECT_EQ("", printed(long_cell_printers, 0, file));
}

TEST_F(Cells, NameColourRules) {
    settings.colordir = 0x09;
    settings.colorSHR = 0x18;
    file_entry& file = list.add_short("A.EXE", 1, ATTR_ARCHIVE | ATTR_READ_ONLY);
    file.name_color = 0x0E;
    file_entry& hidden_dir = list.add_short("H", 0, ATTR_DIRECTORY | ATTR_HIDDEN);
    file_entry& dir = list.add_short("D", 0, ATTR_DIRECTORY);
    // With this off, the hidden directory keeps the plain directory colour and the read-only file
    // its own name_color.
    settings.showSHRfiles = 0;
    EXPECT_EQ(0x0E, name_color_of(&file));
    EXPECT_EQ(0x09, name_color_of(&hidden_dir));
    settings.showSHRfiles = 1;
    // The entry's own bits are combined with colorSHR: read-only 0x01 turns 0x18 into 0x19, hidden
    // 0x02 into 0x1A. This outranks both name_color and colordir, while a directory without such
    // bits stays 0x09.
    EXPECT_EQ(0x19, name_color_of(&file));
    EXPECT_EQ(0x1A, name_color_of(&hidden_dir));
    EXPECT_EQ(0x09, name_color_of(&dir));
    settings.colorsize = 0x05;
    // The suffix differs from the size by the brightness bit 0x08, flipped either way: 0x05 gives
    // 0x0D and 0x0D gives 0x05.
    EXPECT_EQ(0x0D, suffix_color());
    settings.colorsize = 0x0D;
    EXPECT_EQ(0x05, suffix_color());
}

}  // namespace
