// The colours of the listing on the in-memory screen: names by extension, directories,
// S/H/R names, size suffixes, the frame and the header and footer values.
#include "listing_support.h"

#include "show/output.h"
#include "support/memory_screen.h"

namespace {

using namespace listing_test;

class ListingColor : public ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        memory_screen_start();
        settings.color = 1;
        const uint8_t box[5] = {0xD1, 0xCF, 0xB3, 0xD8, 0xCD};
        for (int i = 0; i < 5; ++i) frame_chars[i] = box[i];
    }
    void TearDown() override {
        settings.color = 0;
        memory_screen_reset();
        ListingTest::TearDown();
    }

    // The attributes of columns [from, to) of a row, expected all equal to attr.
    void expect_attr(uint8_t row, uint8_t from, uint8_t to, uint8_t attr) {
        std::vector<uint8_t> attrs = memory_screen_row_attrs(row);
        for (uint8_t c = from; c < to; ++c) {
            EXPECT_EQ(attr, attrs[c]) << "row " << int(row) << " column " << int(c) << ": "
                                      << memory_screen_row_text(row);
        }
    }
};

TEST_F(ListingColor, FourShortColumns) {
    settings.showSHRfiles = 1;
    column_count = 4;
    list.add_short("SUB", 0, ATTR_DIRECTORY);
    list.add_short("A.EXE", 5000000).name_color = 0x0E;
    list.add_short("H.SYS", 12, ATTR_ARCHIVE | ATTR_HIDDEN).name_color = 0x0E;
    list.install();
    show_listing();

    expect_attr(0, 0, 79, 0x01);                          // asterisks in colorframe
    EXPECT_EQ("Directory of C:\\DATA\\", memory_screen_row_text(1).substr(0, 21));
    expect_attr(1, 0, 68, 0x02);                          // words in colornhead
    expect_attr(1, 68, 73, 0x0A);                         // the label in colorxhead
    EXPECT_EQ("\xE2\x95\xA4", memory_screen_cell(19, 2).text);
    expect_attr(2, 0, 79, 0x01);

    EXPECT_EQ("SUB           <DIR>\xE2\x94\x82" "A       .EXE  5000K\xE2\x94\x82"
              "H       .SYS     12\xE2\x94\x82",
              memory_screen_row_trimmed(3).substr(0, 19 + 3 + 19 + 3 + 19 + 3));
    expect_attr(3, 0, 19, 0x09);                          // directory in colordir
    expect_attr(3, 19, 20, 0x01);                         // separator in colorframe
    expect_attr(3, 20, 33, 0x0E);                         // name in its extension's colour
    expect_attr(3, 33, 38, 0x05);                         // size in colorsize
    expect_attr(3, 38, 39, 0x0D);                         // K in colorsize ^ 08h
    expect_attr(3, 40, 53, 0x1A);                         // hidden: colorSHR | 02h
    expect_attr(3, 53, 59, 0x05);
    expect_attr(3, 60, 79, 0x01);                         // empty cell in colorframe

    EXPECT_EQ("\xE2\x95\xA7", memory_screen_cell(19, 4).text);
    expect_attr(4, 0, 79, 0x01);
    EXPECT_EQ("3 files totalling 5,000,012 bytes, occupying 5,005,312 bytes of disk space.",
              memory_screen_row_trimmed(5));
    expect_attr(5, 0, 1, 0x0A);
    expect_attr(5, 1, 18, 0x02);
    expect_attr(5, 18, 27, 0x0A);
    expect_attr(5, 27, 45, 0x02);
    expect_attr(5, 45, 54, 0x0A);
    expect_attr(5, 54, 75, 0x02);
    EXPECT_EQ("Total disk space = 409,600,000 bytes; Free disk space = 163,840,000 bytes",
              memory_screen_row_trimmed(6));
    expect_attr(6, 0, 19, 0x02);
    expect_attr(6, 19, 30, 0x0A);
}

TEST_F(ListingColor, WithoutTheShrSwitchHiddenNamesKeepTheirColour) {
    column_count = 6;
    list.add_short("H.SYS", 12, ATTR_ARCHIVE | ATTR_HIDDEN).name_color = 0x0E;
    list.add_short("R", 0, ATTR_DIRECTORY | ATTR_READ_ONLY);
    list.install();
    show_listing();
    expect_attr(3, 0, 12, 0x0E);
    expect_attr(3, 13, 25, 0x09);
}

TEST_F(ListingColor, LongNamesKeepTheDirectoryMarkerInColordir) {
    settings.showSHRfiles = 1;
    long_names_active = 1;
    column_count = 4;
    list.add_long(".git", 0, ATTR_DIRECTORY | ATTR_HIDDEN);
    list.add_long("movie.mkv", 250000000).name_color = 0x0B;
    list.install();
    show_listing();
    // longest name 9: four cells of 20 columns, names in 12
    EXPECT_EQ(" <DIR> .git        \xE2\x94\x82  250M movie.mkv   \xE2\x94\x82" + repeat(' ', 19) +
                  "\xE2\x94\x82",
              memory_screen_row_trimmed(3));
    expect_attr(3, 0, 7, 0x09);                            // marker in colordir
    expect_attr(3, 7, 19, 0x1A);                           // hidden directory name
    expect_attr(3, 20, 25, 0x05);
    expect_attr(3, 25, 27, 0x0D);                          // "M " in the suffix colour
    expect_attr(3, 27, 39, 0x0B);
}

TEST_F(ListingColor, OneColumnPieces) {
    column_count = 1;
    list.add_short("ODD.DAT", 7, 0x61);   // no letters for 40h: the hex form
    list.add_short("A.TXT", 7).name_color = 0x0E;
    list.install();
    show_listing();
    EXPECT_EQ("             7  0x61  Mar 05, 2024 14:07:30 ODD     .DAT",
              memory_screen_row_trimmed(3));
    expect_attr(3, 0, 15, 0x05);     // size
    expect_attr(3, 15, 22, 0x0C);    // the hex form in light red
    expect_attr(3, 22, 35, 0x0C);    // date in colordate
    expect_attr(3, 35, 44, 0x04);    // time in colortime
    expect_attr(4, 15, 21, 0x01);    // letters in colorattr
    expect_attr(4, 44, 56, 0x0E);
}

TEST_F(ListingColor, ByExtensionHeadingsInTheEntryColour) {
    settings.by_extension = 1;
    settings.showSHRfiles = 1;
    column_count = 1;
    list.add_short("DIR.C", 0, ATTR_DIRECTORY | ATTR_HIDDEN).name_color = 0x0E;
    list.add_short("MAIN.C", 1).name_color = 0x0E;
    list.install();
    show_listing();
    EXPECT_EQ(".C: DIR      MAIN", memory_screen_row_trimmed(3));
    expect_attr(3, 0, 4, 0x0E);      // heading in the first entry's colour
    expect_attr(3, 4, 13, 0x09);     // directory in colordir; no S/H/R rule here
    expect_attr(3, 13, 17, 0x0E);
    EXPECT_EQ("\xE2\x95\x90", memory_screen_cell(19, 2).text);   // no junctions
}

TEST_F(ListingColor, MinimizedHeaderLeavesTheLabelOutPastColumn52) {
    settings.minimize = 1;
    list.add_short("A.TXT", 1);
    list.install();
    struct { size_t length; bool label; } cases[] = {{38, true}, {39, false}};
    for (const auto& c : cases) {
        memory_screen_start();
        header_count = 0;
        std::string dir = "C:\\" + repeat('D', c.length - 4) + "\\";
        snprintf(group_dir, sizeof group_dir, "%s", dir.c_str());
        put_text(settings.colorlogo, " ZAVL 1.93 ");
        show_header();
        std::string row = memory_screen_row_trimmed(0);
        if (c.label) {
            EXPECT_EQ(" ZAVL 1.93 " + dir + "   Volume label is DISK1", row);
            expect_attr(0, 11, 68, 0x02);
            expect_attr(0, 68, 73, 0x0A);
        } else {
            EXPECT_EQ(" ZAVL 1.93 " + dir, row);
        }
    }
}

}  // namespace
