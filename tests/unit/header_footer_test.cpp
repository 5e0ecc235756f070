// The disk space query, the header and the footer, on a scripted drive.
#include "listing_support.h"

#include "show/junction_line.h"

namespace {

using namespace listing_test;

// Checks the disk space query, the header, the footer and the junction line by the globals they
// set and the exact text they print. A test scripts a drive, fills and installs a list where it
// needs entries, sets globals such as cells_per_row or settings.minimize, and then calls the
// function under test. The cluster size found by the query carries through to the footer, which
// rounds each file up to whole clusters. Expected lines are 79 columns wide where they are frames.
const std::string stars = repeat('*', 79);
const std::string plain_frame = repeat('=', 79);
// The fixture's unchanged drive: 100,000 clusters of 4,096 bytes, 40,000 of them free.
const std::string disk_line =
    "Total disk space = 409,600,000 bytes; Free disk space = 163,840,000 bytes";

using DiskSpace = ListingTest;
using Header = ListingTest;
using Footer = ListingTest;

TEST_F(DiskSpace, ExtendedQueryGivesSixtyFourBitTexts) {
    scripted_drive& d = add_drive('D');
    d.sectors_per_cluster = 64;
    d.bytes_per_sector = 512;
    d.total_clusters = 0x00200000;   // 2^21 clusters of 32 KiB: 64 GiB
    // One cluster more than 32 GiB, so the free text must end 32,768 bytes above 34,359,738,368;
    // both results are too large for 32 bits.
    d.free_clusters = 0x00100001;
    EXPECT_EQ(1, query_disk_space('D'));
    EXPECT_EQ(32768u, cluster_bytes);
    EXPECT_STREQ("68,719,476,736", disk_total_text);
    EXPECT_STREQ("34,359,771,136", disk_free_text);
    EXPECT_STREQ("D:\\", root_path);
}

TEST_F(DiskSpace, ClassicQueryWhenTheExtendedOneFails) {
    scripted_drive& d = add_drive('A');
    d.ext_free_space = false;
    // In order: total clusters, free clusters, sectors per cluster, bytes per sector. 2,847 x 1 x
    // 512 gives 1,457,664.
    d.classic = disk_free_record{2847, 1000, 1, 512};
    EXPECT_EQ(0, query_disk_space('a'));   // the lower-case letter is drive 1 as well
    EXPECT_EQ(512u, cluster_bytes);
    EXPECT_EQ(1457664u, disk_total_bytes);
    EXPECT_EQ(512000u, disk_free_bytes);
    EXPECT_STREQ("1,457,664", disk_total_text);
    EXPECT_STREQ("512,000", disk_free_text);
}

TEST_F(DiskSpace, ClassicQueryUnderOldDos) {
    // The version alone selects the classic query here; the drive is not scripted to fail the
    // extended one.
    set_dos_version(0x0616);
    EXPECT_EQ(0, query_disk_space('C'));
    EXPECT_EQ(4096u, cluster_bytes);
    EXPECT_STREQ("268,431,360", disk_total_text);   // 65,535 clusters: the 16-bit limit
}

TEST_F(DiskSpace, BothQueriesFailingEndsWithCodeTwo) {
    scripted_drive& d = add_drive('E');
    d.ext_free_space = false;
    d.classic_fails = true;
    EXPECT_EQ(2, exit_code_of([] { query_disk_space('E'); }));
    // Read before the second failing call, so the message is expected once.
    EXPECT_EQ("Invalid drive or path specified\n", output());
    EXPECT_EQ(2, exit_code_of([] { query_disk_space('Q'); }));   // no such drive
}

TEST_F(DiskSpace, ZeroClusterSizeIsCountedAsOneByte) {
    add_drive('C').bytes_per_sector = 0;
    query_disk_space('C');
    EXPECT_EQ(1u, cluster_bytes);
    // The substitute size of 1 is not used for the total, which would otherwise show the number of
    // clusters.
    EXPECT_STREQ("0", disk_total_text);
}

TEST_F(Header, FullHeaderOfAnEmptyListHasAPlainFrame) {
    show_header();
    EXPECT_EQ(stars + "\n" + "Directory of C:\\DATA\\" + repeat(' ', 30) + " Volume label is DISK1\n" +
                  plain_frame + "\n",
              output());
}

// At 43 characters the line is 13 + 43 + 1 + 21 = 78 columns with this label. One character more
// moves the label to its own line, and the directory line keeps its trailing space.
TEST_F(Header, LabelStaysOnTheLineUpTo43Characters) {
    list.add_short("A.TXT", 1);
    list.install();
    struct { size_t length; bool own_line; } cases[] = {{43, false}, {44, true}, {60, true}};
    for (const auto& c : cases) {
        clear_captured();
        std::string dir = "C:\\" + repeat('D', c.length - 4) + "\\";
        ASSERT_EQ(c.length, dir.size());
        snprintf(group_dir, sizeof group_dir, "%s", dir.c_str());
        show_header();
        std::vector<std::string> lines = output_lines();
        std::string padded = dir + (dir.size() < 38 ? repeat(' ', 38 - dir.size()) : "");
        if (c.own_line) {
            ASSERT_EQ(4u, lines.size());
            EXPECT_EQ("Directory of " + padded + " ", lines[1]);
            EXPECT_EQ("Volume label is DISK1", lines[2]);
        } else {
            ASSERT_EQ(3u, lines.size());
            EXPECT_EQ("Directory of " + padded + " Volume label is DISK1", lines[1]);
        }
    }
}

// Each cell and its separator take 80 / cells columns, rounded down, and a junction stands on
// every separator but the last. Six cells take 13 columns each, giving 12, 25, 38, 51 and 64; one
// cell or none gives a plain line.
TEST_F(Header, JunctionsStandAtTheCellSeparators) {
    struct { uint16_t cells; std::vector<int> at; } cases[] = {
        {6, {12, 25, 38, 51, 64}}, {4, {19, 39, 59}}, {3, {25, 51}}, {2, {39}}, {1, {}}, {0, {}},
        {5, {15, 31, 47, 63}},
    };
    char line[LINE_CAP];
    for (const auto& c : cases) {
        cells_per_row = c.cells;
        EXPECT_EQ(junctions(c.at), build_junction_line(line, sizeof line, '+')) << c.cells;
    }
}

TEST_F(Header, BoxJunctionLineIsUtf8OnTheHost) {
    const uint8_t box[5] = {0xD1, 0xCF, 0xB3, 0xD8, 0xCD};
    for (int i = 0; i < 5; ++i) frame_chars[i] = box[i];
    cells_per_row = 2;
    char line[LINE_CAP];
    std::string expected;
    for (int i = 0; i < 79; ++i) expected += i == 39 ? "\xE2\x95\xA4" : "\xE2\x95\x90";
    EXPECT_EQ(expected, build_junction_line(line, sizeof line, 0xD1));
}

// The first header pads the directory to 38 columns and later ones to 49, with three spaces before
// the label. The first is 11 columns shorter, which is the width of the program's banner when that
// is printed in front of it.
TEST_F(Header, MinimizedHeadersEndTheirDirectoryAtColumn52) {
    settings.minimize = 1;
    show_header();
    show_header();
    EXPECT_EQ(2u, header_count);
    EXPECT_EQ("C:\\DATA\\" + repeat(' ', 30) + "   Volume label is DISK1\n" +
                  "C:\\DATA\\" + repeat(' ', 41) + "   Volume label is DISK1\n",
              output());
}

TEST_F(Footer, EmptyListCountsNothing) {
    show_footer();
    EXPECT_EQ(plain_frame + "\n" +
                  "0 files totalling 0 bytes, occupying 0 bytes of disk space.\n" + disk_line + "\n",
              output());
}

// The sizes take 1, 0, 0, 2 and 3 clusters, together 6 x 32,768 = 196,608 bytes. An exact multiple
// gains no extra cluster, and the directory counts among the 5 files.
TEST_F(Footer, OccupiedSpaceInWholeClusters) {
    scripted_drive& c = add_drive('C');
    c.sectors_per_cluster = 64;   // 32,768-byte clusters
    c.total_clusters = 1000;
    c.free_clusters = 10;
    list.add_short("ONE.TXT", 1);
    list.add_short("EMPTY.TXT", 0);
    list.add_short("SUB", 0, ATTR_DIRECTORY);
    list.add_short("EXACT.BIN", 65536);
    list.add_short("MORE.BIN", 65537);
    list.install();
    cells_per_row = 4;
    show_footer();
    EXPECT_EQ(junctions({19, 39, 59}) + "\n" +
                  "5 files totalling 131,074 bytes, occupying 196,608 bytes of disk space.\n" +
                  "Total disk space = 32,768,000 bytes; Free disk space = 327,680 bytes\n",
              output());
}

// Rounding 4,294,967,295 up to a 32,768-byte boundary gives 2^32, which is 0 in 32 bits; the total
// of the sizes is not affected.
TEST_F(Footer, FourGigabyteFileWrapsTheOccupiedSpace) {
    add_drive('C').sectors_per_cluster = 64;
    list.add_short("BIG.DAT", 4294967295u);
    list.install();
    show_footer();
    EXPECT_EQ("1 files totalling 4,294,967,295 bytes, occupying 0 bytes of disk space.",
              output_lines()[1]);
}

TEST_F(Footer, HostFilesPastFourGigabytesOccupyTheirClustersInFull) {
    add_drive('C').sectors_per_cluster = 64;
    list.add_short("A.IMG", (file_size_t{5} << 30) + 1);   // 163,841 clusters
    list.add_short("B.DAT", 4294967295u);                   // wraps to 0, as on DOS
    list.install();
    show_footer();
    // A.IMG alone makes up the occupied figure: 163,841 x 32,768 = 5,368,741,888.
    EXPECT_EQ("2 files totalling 9,663,676,416 bytes, occupying 5,368,741,888 bytes of disk space.",
              output_lines()[1]);
}

TEST_F(Footer, SixtyFourBitSumsPassFourGigabytes) {
    list.add_short("A.DAT", 3000000000u);
    list.add_short("B.DAT", 3000000000u);
    list.install();
    show_footer();
    // 732,422 clusters of 4,096 bytes each
    EXPECT_EQ("2 files totalling 6,000,000,000 bytes, occupying 6,000,001,024 bytes of disk space.",
              output_lines()[1]);
}

// Fault: a drive of the classic free-space call (an emulator's folder mount under DOS 5)
// summed its entries in 32 bits, so these two files "totalled" 1,705,032,704 bytes.
TEST_F(Footer, ClassicQuerySumsPassFourGigabytesToo) {
    add_drive('C').ext_free_space = false;
    list.add_short("A.DAT", 3000000000u);
    list.add_short("B.DAT", 3000000000u);
    list.install();
    show_footer();
    EXPECT_EQ("2 files totalling 6,000,000,000 bytes, occupying 6,000,001,024 bytes of disk space.",
              output_lines()[1]);
    settings.minimize = 1;
    show_footer();
    // Index 3 because the full footer above printed three lines. The order is free space, then
    // total, and the total is held at 65,535 clusters of 4,096 bytes.
    EXPECT_EQ("2 files: 6,000,000,000 <6,000,001,024>; Disk: 163,840,000 <268,431,360>", output_lines()[3]);
}

TEST_F(Footer, MinimizedFooterIsOneLine) {
    settings.minimize = 1;
    list.add_short("A.TXT", 5000);
    list.install();
    show_footer();
    EXPECT_EQ("1 files: 5,000 <8,192>; Disk: 163,840,000 <409,600,000>\n", output());
}

// With the cluster size taken as 1, rounding up leaves 5,001 as it is.
TEST_F(Footer, ZeroClusterSizeOccupiesTheSize) {
    add_drive('C').bytes_per_sector = 0;
    list.add_short("A.TXT", 5001);
    list.install();
    show_footer();
    EXPECT_EQ("1 files totalling 5,001 bytes, occupying 5,001 bytes of disk space.",
              output_lines()[1]);
}

}  // namespace
