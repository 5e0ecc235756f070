// The drive summary against the scripted DOS: the version test, the headings, the drive
// table's end, every kind's line, the measurements and the totals in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_values.h"
#include "settings/settings.h"
#include "drives/drives.h"
#include "scan/dos_services.h"
#include "show/output.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/memory_screen.h"
#include "support/scripted_dos.h"
#include "support/scripted_drives.h"

namespace {

const char* const FRAME_STARS =
    "*******************************************************************************";
const char* const FRAME_EQUALS =
    "===============================================================================";
// drive_lines compares these six lines in full, so the trailing blanks count as part of the
// expected text.
const std::vector<std::string> HEADINGS = {
    FRAME_STARS,
    "                               Disk Drive Summary                              ",
    FRAME_EQUALS,
    "Disk                       cluster  attribute   total size of  free space on      ",
    "Drive   Device Type         size    hex value     partition      partition        ",
    "----- -------------------  -------  ---------   -------------  -------------      ",
};

// A newline ends a line, so text that finishes with one gives no extra empty entry, while empty
// lines in between are kept: "a\n\nb" gives "a", "" and "b". Text after the last newline becomes
// the final entry.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Tests script the drives first and then call drive_lines, totals_line or run. Colour is off by
// default so the summary lands in the captured text; the colour tests switch it on and read the
// memory screen instead.
class DriveSummary : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        settings.color = 0;
        settings.pause = 0;
        line_count = 0;
        install_exit_trap();
        scripted_dos_reset();
        scripted_drives_reset();
    }
    // Clears the settings, screen and scripted drives a test has changed, so that the next test
    // does not depend on the order of execution.
    void TearDown() override {
        remove_exit_trap();
        memory_screen_reset();
        scripted_drives_reset();
        scripted_dos_reset();
        reset_core_state();
    }

    // A local FAT drive: its structure entry, label and figures.
    scripted_drive& local(char letter, const char* label, uint16_t word = 0x4000) {
        std::string root = std::string(1, letter) + ":\\";
        // Entries are numbered from A = 0, so 'C' goes to entry 2 with the path "C:\".
        scripted_drives_set_entry(static_cast<uint8_t>(letter - 'A'), root.c_str(), word);
        scripted_drive& drive = add_drive(letter);
        drive.label = label;
        // Returned by reference so that a test can change single figures, such as the cluster
        // size, before it runs the summary.
        return drive;
    }

    // The summary's lines between the headings and the totals frame.
    std::vector<std::string> drive_lines() {
        std::vector<std::string> lines = run();
        EXPECT_GE(lines.size(), HEADINGS.size() + 2);
        // The expectation above only records a failure and goes on, and ASSERT cannot be used in a
        // function that returns a value. Leaving here keeps the iterator arithmetic below inside
        // the vector.
        if (lines.size() < HEADINGS.size() + 2) return {};
        std::vector<std::string> head(lines.begin(), lines.begin() + HEADINGS.size());
        EXPECT_EQ(head, HEADINGS);
        EXPECT_EQ(lines[lines.size() - 2], FRAME_STARS);
        // Drops the headings in front and the last two lines, the frame and the totals.
        return {lines.begin() + HEADINGS.size(), lines.end() - 2};
    }

    // Runs the whole summary again. A test that calls both this and drive_lines therefore sees
    // call counts, such as the probes, from two runs.
    std::string totals_line() { return run().back(); }

    std::vector<std::string> run() {
        // Without this, the output of an earlier run in the same test would come first in the
        // result.
        clear_captured();
        drive_summary_screen();
        return split_lines(captured().out);
    }
};

// The figures follow this text directly and are right-aligned to end in columns 60 and 75, the
// same as in the drive lines.
const std::string TOTALS = " Total Physical Disk Space Stats           ";

TEST_F(DriveSummary, TwoLocalDrivesEndTheTableAtTheThird) {
    local('C', "SYSTEM");
    // 64 sectors of 512 bytes make 32,768-byte clusters. With the scripted default of 100,000
    // clusters, 40,000 of them free, that gives 3,276,800,000 and 1,310,720,000 bytes.
    local('D', "DATA").sectors_per_cluster = 64;
    scripted_drives_set_entry(4, "C:\\OLD", 0x4000);   // not "E:\": the table is over
    // F: is a complete local drive, so its absence from the expected lines shows that the loop
    // stopped at E: and did not merely skip it.
    local('F', "LATER");
    std::vector<std::string> expected = {
        " c:   SYSTEM                 4096      4000       409,600,000    163,840,000",
        " d:   DATA                  32768      4000     3,276,800,000  1,310,720,000",
    };
    EXPECT_EQ(drive_lines(), expected);
    EXPECT_EQ(totals_line(), TOTALS + "     3,686,400,000  1,474,560,000");
}

TEST_F(DriveSummary, TableEndsWhereDosKeepsNoMoreEntries) {
    // No entry is scripted after C:, so here the table ends because there is nothing to read, not
    // because a path fails to match.
    local('C', "SYSTEM");
    std::vector<std::string> expected = {
        " c:   SYSTEM                 4096      4000       409,600,000    163,840,000",
    };
    EXPECT_EQ(drive_lines(), expected);
}

TEST_F(DriveSummary, LettersAreLowerCaseWhateverDosUses) {
    // The structure entry's path case must match ("C:\"), a lower-case path ends the table.
    local('C', "SYSTEM");
    scripted_drives_set_entry(3, "d:\\", 0x4000);
    // D: has a working drive behind it, which leaves the lower-case path as the only reason for it
    // to be missing.
    add_drive('D');
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 6), " c:   ");
}

TEST_F(DriveSummary, MeasuredLineColumns) {
    // The four hex digits all differ, so a wrong order or lower-case output would show in the
    // attribute column.
    scripted_drive& c = local('C', "SYSTEM", 0x4A5F);
    c.bytes_per_sector = 512;
    c.sectors_per_cluster = 64;      // 32,768-byte clusters
    c.total_clusters = 3000000;      // 98,304,000,000 bytes: beyond 32 bits
    c.free_clusters = 30000;         // 983,040,000 bytes
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    // The exact width is required before the fields are cut out, since each substr below relies on
    // fixed columns.
    ASSERT_EQ(line.size(), 76u);
    EXPECT_EQ(line.substr(0, 6), " c:   ");
    EXPECT_EQ(line.substr(6, 12), "SYSTEM      ");
    EXPECT_EQ(line.substr(18, 9), std::string(9, ' '));
    EXPECT_EQ(line.substr(27, 6), " 32768");            // columns 27 to 32
    EXPECT_EQ(line.substr(33, 6), std::string(6, ' '));
    EXPECT_EQ(line.substr(39, 4), "4A5F");              // columns 39 to 42
    EXPECT_EQ(line.substr(43, 4), std::string(4, ' '));
    EXPECT_EQ(line.substr(47, 14), "98,304,000,000");    // columns 47 to 60
    EXPECT_EQ(line.substr(61, 1), " ");
    EXPECT_EQ(line.substr(62, 14), "   983,040,000");    // columns 62 to 75
}

TEST_F(DriveSummary, VersionBelow0331IsRefused) {
    // 0x031F is DOS 3.31 itself (minor 31); the test is against 0x0331 (minor 49).
    for (uint16_t version : {0x0000, 0x0200, 0x0314, 0x031E, 0x031F, 0x0330}) {
        SCOPED_TRACE(version);
        set_dos_version(version);
        // A usable drive is present, so the message can only come from the version test. The
        // comparison with the full output also rules out headings or totals around it.
        local('C', "SYSTEM");
        std::vector<std::string> expected = {"Drive info requires MSDOS 3.31 or greater"};
        EXPECT_EQ(run(), expected);
    }
}

TEST_F(DriveSummary, VersionFrom0331ShowsTheTable) {
    for (uint16_t version : {0x0331, 0x0400, 0x0616, 0x070A}) {
        SCOPED_TRACE(version);
        set_dos_version(version);
        scripted_drives_reset();
        local('C', "SYSTEM");
        // Drive 2 is C:, and 0 makes its test read succeed. The versions below 7 in this list need
        // that, since a drive whose read fails is shown as a network drive there.
        scripted_drives_set_probe(2, 0);
        std::vector<std::string> lines = drive_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].substr(0, 12), " c:   SYSTEM");
    }
}

TEST_F(DriveSummary, Dos6ClassicFiguresGiveTheThousandsForm) {
    set_dos_version(0x0600);
    // Clusters are 16 * 512 = 8,192 bytes, so 50,000 in total and 20,000 free give 409,600,000 and
    // 163,840,000. D: reaches 65,535 * 32,768 = 2,147,450,880.
    local('C', "SYSTEM").classic = disk_free_record{50000, 20000, 16, 512};
    local('D', "DATA").classic = disk_free_record{65535, 1000, 64, 512};
    scripted_drives_set_probe(2, 0);
    scripted_drives_set_probe(3, 0);
    std::vector<std::string> expected = {
        " c:   SYSTEM                 8192      4000       409,600,000    163,840,000",
        " d:   DATA                  32768      4000     2,147,450,880     32,768,000",
    };
    EXPECT_EQ(drive_lines(), expected);
    // Per drive bytes / 1000: 409,600 + 2,147,450 and 163,840 + 32,768.
    EXPECT_EQ(totals_line(), TOTALS + "     2,557,050K       196,608K");
    EXPECT_EQ(scripted_drives_probe_count(), 4u);   // two drives, two runs
}

TEST_F(DriveSummary, Dos6FailedProbeMeansNetworkAndCountsNothing) {
    set_dos_version(0x0600);
    local('C', "SYSTEM").classic = disk_free_record{50000, 20000, 16, 512};
    // The name SERVER never appears, because a drive that fails the read gets the fixed text
    // "Network Drive". Its 1,000 * 4,096 bytes are shown on the line but left out of the totals.
    local('D', "SERVER").classic = disk_free_record{1000, 500, 1, 4096};
    scripted_drives_set_probe(2, 0);   // D: fails the read
    std::vector<std::string> expected = {
        " c:   SYSTEM                 8192      4000       409,600,000    163,840,000",
        " d:   Network Drive          4096      4000         4,096,000      2,048,000",
    };
    EXPECT_EQ(drive_lines(), expected);
    EXPECT_EQ(totals_line(), TOTALS + "       409,600K       163,840K");
}

TEST_F(DriveSummary, Dos7NeverProbes) {
    local('C', "SYSTEM");
    // The word has neither the 0x4000 nor the 0x8000 bit set.
    local('D', "REMOTE", 0x0040);      // neither physical nor network: network under DOS 7
    std::vector<std::string> expected = {
        " c:   SYSTEM                 4096      4000       409,600,000    163,840,000",
        " d:   Network\\REMOTE         4096      0040       409,600,000    163,840,000",
    };
    EXPECT_EQ(drive_lines(), expected);
    // No probe result is scripted for C: either. It is still listed as local, so the attribute
    // word alone decided.
    EXPECT_EQ(scripted_drives_probe_count(), 0u);
}

TEST_F(DriveSummary, OneClassicLocalDriveTurnsTheTotalsIntoTheThousandsForm) {
    local('C', "SYSTEM");
    scripted_drive& d = local('D', "OLDDISK");
    // Without the extended call the sizes come from the classic record: 4 * 512 = 2,048 bytes per
    // cluster, times 10,000 in total and 2,500 free.
    d.ext_free_space = false;
    d.classic = disk_free_record{10000, 2500, 4, 512};
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], " d:   OLDDISK                2048      4000        20,480,000      5,120,000");
    // The thousands totals hold the classically measured D: alone, 20,480,000 / 1000 and 5,120,000
    // / 1000. C:'s bytes are not part of them.
    EXPECT_EQ(totals_line(), TOTALS + "        20,480K         5,120K");
}

TEST_F(DriveSummary, UnusedDriveIsSkippedAndTheLoopGoesOn) {
    local('C', "SYSTEM");
    // The path is the drive's own root, so the zero word means "not in use" and the loop goes on.
    // With a foreign path, a zero word ends the table.
    scripted_drives_set_entry(3, "D:\\", 0);
    local('E', "DATA");
    std::vector<std::string> expected = {
        " c:   SYSTEM                 4096      4000       409,600,000    163,840,000",
        " e:   DATA                   4096      4000       409,600,000    163,840,000",
    };
    EXPECT_EQ(drive_lines(), expected);
}

TEST_F(DriveSummary, EveryKindsLine) {
    const uint8_t cd_list[] = {3};
    scripted_drives_set_cd(0x0217, cd_list, 1);
    local('C', "SYSTEM");
    // The extension's list, which holds number 3, makes D: a CD-ROM. The same path and word
    // without a usable list would give a network line.
    scripted_drives_set_entry(3, "\\\\D.\\A.", 0xC000);          // CD-ROM
    scripted_drives_set_entry(4, "C:\\WORK", 0x5000);            // SUBST
    add_drive('E');
    // Substitution numbers count from A = 1, unlike the entries: 5 is E: here, and 8 further down
    // is H:.
    scripted_drives_set_subst(5, "C:\\WORK\\LONG FOLDER");
    scripted_drives_set_entry(5, "C:\\JOINED", 0x6000);          // JOIN
    scripted_drives_set_entry(6, "\\\\SERVER\\SHARE", 0xC000);   // network
    add_drive('G').label = "NETDISK";
    local('H', "ELSEWHERE");                                     // substituted, says DOS 7
    // H:'s word says it is an ordinary local drive, but the substitution query answers for it, so
    // it gets the "DOS SUBST->" line and no sizes.
    scripted_drives_set_subst(8, "C:\\OTHER");
    scripted_drives_set_entry(8, "I:\\", 0);                     // not in use
    scripted_drive& j = local('J', "BROKEN");                    // sizes cannot be read
    j.ext_free_space = false;
    // With both ways of measuring gone, J: produces no line at all, and the loop still reaches K:.
    j.classic_fails = true;
    local('K', "");                                              // no label
    std::vector<std::string> expected = {
        " c:   SYSTEM                 4096      4000       409,600,000    163,840,000",
        " d:   CDROM drive, supported by MSCDEX C000",
        " e:   SUBST => C:\\WORK\\LONG FOLDER     5000",
        " f:   JOIN: C:\\JOINED                  6000",
        " g:   Network\\NETDISK        4096      C000       409,600,000    163,840,000",
        " h:   DOS SUBST-> C:\\OTHER",
        " k:   not used               4096      4000       409,600,000    163,840,000",
    };
    EXPECT_EQ(drive_lines(), expected);
    // Three drives of 409,600,000 bytes are counted: C:, the network drive G: and the unlabelled
    // K:, whose line says "not used". The CD-ROM, SUBST and JOIN lines add nothing.
    EXPECT_EQ(totals_line(), TOTALS + "     1,228,800,000    491,520,000");
}

TEST_F(DriveSummary, SubstFallsBackToTheEntryPath) {
    local('C', "SYSTEM");
    scripted_drives_set_entry(3, "C:\\WORK", 0x5000);   // long names, but the query fails
    add_drive('D');
    scripted_drives_set_entry(4, "C:\\OLD", 0x5000);    // no long names: the entry's path
    add_drive('E').long_names = false;
    // This is an answer for E: that must stay unused. If the query were made in spite of the
    // missing long names, the text would turn up in E:'s line.
    scripted_drives_set_subst(5, "C:\\NOT ASKED");
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], " d:   SUBST => C:\\WORK                 5000");
    EXPECT_EQ(lines[2], " e:   SUBST => C:\\OLD                  5000");
}

TEST_F(DriveSummary, CdRomListedWithWordZero) {
    const uint8_t cd_list[] = {3};
    local('C', "SYSTEM");
    scripted_drives_set_entry(3, "D:\\", 0);
    // 0x0200 is the lowest version whose list is used. Being on the list outranks the zero word,
    // which would otherwise mark D: as not in use.
    scripted_drives_set_cd(0x0200, cd_list, 1);
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], " d:   CDROM drive, supported by MSCDEX 0000");

    scripted_drives_set_cd(0x0117, cd_list, 1);   // too old: the word decides, 0 is unused
    EXPECT_EQ(drive_lines().size(), 1u);
}

TEST_F(DriveSummary, OldCdExtensionLeavesTheDriveToItsWord) {
    const uint8_t cd_list[] = {3};
    local('C', "SYSTEM");
    scripted_drives_set_entry(3, "\\\\D.\\A.", 0xC000);
    add_drive('D').label = "DISC";
    // With a version below 0x0200 the list is ignored, and the word 0xC000 makes D: a network
    // drive with its label shown.
    scripted_drives_set_cd(0x0117, cd_list, 1);
    std::vector<std::string> lines = drive_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 20), " d:   Network\\DISC  ");
}

// The same kinds on the colour path: each line in its own colour, on its own row.
TEST_F(DriveSummary, EveryKindsColour) {
    // Every setting gets a different value, so a line drawn in the wrong colour cannot match by
    // chance.
    settings.color = 1;
    settings.colorframe = 0x01;
    settings.colornhead = 0x02;
    settings.colorxhead = 0x03;
    settings.colorsize = 0x14;
    settings.colordate = 0x25;
    settings.colortime = 0x36;
    settings.colordir = 0x47;
    settings.colordefalt = 0x5E;
    memory_screen_config screen;
    screen.rows = 50;
    memory_screen_start(screen);

    const uint8_t cd_list[] = {3};
    scripted_drives_set_cd(0x0217, cd_list, 1);
    local('C', "SYSTEM");
    scripted_drives_set_entry(3, "\\\\D.\\A.", 0xC000);
    scripted_drives_set_entry(4, "C:\\WORK", 0x5000);
    add_drive('E');
    scripted_drives_set_entry(5, "C:\\JOINED", 0x6000);
    scripted_drives_set_entry(6, "\\\\SERVER\\SHARE", 0xC000);
    add_drive('G').label = "NETDISK";
    local('H', "ELSEWHERE");
    scripted_drives_set_subst(8, "C:\\OTHER");
    drive_summary_screen();

    // The row numbers follow from the order of output: six heading rows, 0 to 5, then C: to H: on
    // 6 to 11, the frame on 12 and the totals on 13. Both kinds of substituted drive share colour
    // 0x25.
    struct row_case {
        uint8_t row;
        const char* text;
        uint8_t color;
    } rows[] = {
        {0, "*******************************************************************************", 0x01},
        {1, "                               Disk Drive Summary                              ", 0x02},
        {2, "===============================================================================", 0x01},
        {5, "----- -------------------  -------  ---------   -------------  -------------  ", 0x02},
        {6, " c:   SYSTEM                 4096      4000       409,600,000    163,840,000", 0x5E},
        {7, " d:   CDROM drive, supported by MSCDEX C000", 0x14},
        {8, " e:   SUBST => C:\\WORK                 5000", 0x25},
        {9, " f:   JOIN: C:\\JOINED                  6000", 0x36},
        {10, " g:   Network\\NETDISK        4096      C000       409,600,000    163,840,000", 0x47},
        {11, " h:   DOS SUBST-> C:\\OTHER", 0x25},
        {12, "*******************************************************************************", 0x01},
        {13, " Total Physical Disk Space Stats           ", 0x02},
    };
    for (const row_case& r : rows) {
        SCOPED_TRACE(r.text);
        std::string text = r.text;
        // Only the length of the expected text is compared, because a row reads back at full width
        // and the totals row continues with its figures.
        EXPECT_EQ(memory_screen_row_text(r.row).substr(0, text.size()), text);
        std::vector<uint8_t> attrs = memory_screen_row_attrs(r.row);
        // Every cell under the text is checked, blanks included, so the padding between the
        // columns must carry the line's colour too.
        EXPECT_EQ(std::vector<uint8_t>(attrs.begin(), attrs.begin() + text.size()),
                  std::vector<uint8_t>(text.size(), r.color));
    }
    // The totals' numbers follow the text on the same row, in the value colour.
    EXPECT_EQ(memory_screen_row_trimmed(13),
              TOTALS + "       819,200,000    327,680,000");
    // Column 47 is still padding, as the first figure starts at column 50. The value colour
    // therefore covers the whole field and not just the digits.
    EXPECT_EQ(memory_screen_cell(47, 13).attr, 0x03);
    EXPECT_EQ(memory_screen_cell(75, 13).attr, 0x03);
    EXPECT_EQ(memory_screen_row_trimmed(14), "");
}

TEST_F(DriveSummary, VersionMessageColour) {
    settings.color = 1;
    settings.colornhead = 0x2C;
    memory_screen_start();
    set_dos_version(0x031F);
    drive_summary_screen();
    std::string message = "Drive info requires MSDOS 3.31 or greater";
    EXPECT_EQ(memory_screen_row_trimmed(0), message);
    EXPECT_EQ(memory_screen_row_attrs(0)[0], 0x2C);
    // Checking the first and last characters shows that the colour holds over the whole message.
    EXPECT_EQ(memory_screen_row_attrs(0)[message.size() - 1], 0x2C);
    EXPECT_EQ(memory_screen_row_trimmed(1), "");
}

// Every line of the summary is counted, so a long drive table stops at a full screen.
TEST_F(DriveSummary, LongTablePausesAtAFullScreen) {
    // C: to Z: are 24 drives, more than a 25-row screen can take below six heading lines.
    for (char letter = 'C'; letter <= 'Z'; ++letter) local(letter, "DISK");
    settings.pause = 1;
    screen_rows = 25;
    memory_screen_start();
    memory_screen_queue_key(0x1C0D);
    std::vector<std::string> lines = run();
    // Six headings, 24 drives, the frame and the totals, and one prompt: 33 lines in all.
    ASSERT_EQ(lines.size(), 6u + 24u + 2u + 1u);
    EXPECT_EQ(lines[24], "Press any key to continue (or ESC to exit)");
    EXPECT_EQ(lines[23].substr(0, 6), " t:   ");   // the 24th line: 6 headings, c: to t:
    EXPECT_EQ(lines[25].substr(0, 6), " u:   ");
    // Eight lines follow the prompt, u: to z: and the two totals lines, too few to fill the screen
    // a second time.
    EXPECT_EQ(memory_screen_key_waits().size(), 1u);

    // The first run leaves lines counted. Starting from zero again puts the second pause after the
    // same 24th line.
    line_count = 0;
    memory_screen_queue_key(0x011B);   // Escape ends the run there
    clear_captured();
    EXPECT_EQ(exit_code_of([] { drive_summary_screen(); }), 0);
    lines = split_lines(captured().out);
    // The 24 lines already shown and the prompt: nothing is written once Escape has been read.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines.back(), "Press any key to continue (or ESC to exit)");
}

// Which entry ends the table: D: is given each path and word, E: is a local drive that
// is listed only when the table goes on past D:.
TEST_F(DriveSummary, EntriesThatEndTheTable) {
    // The cases show that the word decides which path is accepted: a local drive needs its own
    // "D:\" at the start, SUBST and JOIN accept a path on another drive, and only a network word
    // allows the "\\" form.
    struct end_case {
        const char* path;
        uint16_t word;
        bool goes_on;
    } cases[] = {
        {"D:\\", 0x4000, true},
        {"D:\\GAMES", 0x4000, true},         // the current directory of the drive
        {"d:\\", 0x4000, false},             // case counts
        {"E:\\", 0x4000, false},             // another drive's letter
        {"D:", 0x4000, false},
        {"", 0x4000, false},
        {"C:\\WORK", 0x5000, true},          // SUBST: the folder it stands for
        {"C:\\WORK", 0x6000, true},          // JOIN: likewise
        {"c:\\WORK", 0x5000, false},
        {"\\\\SERVER\\SHARE", 0xC000, true}, // network: the redirector's path
        {"\\\\SERVER\\SHARE", 0x4000, false},
        {"\\\\SERVER\\SHARE", 0, false},
        {"\\\\D.\\A.", 0, false},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.path);
        // Clears the entries of the previous case, so that each path and word is judged on its
        // own.
        scripted_dos_reset();
        scripted_drives_reset();
        local('C', "SYSTEM");
        scripted_drives_set_entry(3, c.path, c.word);
        add_drive('D');
        local('E', "LAST");
        std::vector<std::string> lines = drive_lines();
        // back() on an empty vector is undefined, so a run without drive lines has to stop here.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().substr(0, 3) == " e:", c.goes_on);
    }
}

// read_cd_drives turns the extension's list into a table indexed by drive number.
TEST_F(DriveSummary, CdDriveTable) {
    // The lists hold drive numbers from A = 0. The cases cover the version limit, 0x01FF against
    // 0x0200, and both ends of the table: 0 is never marked, 25 is Z:, and 40 lies outside and
    // must be dropped.
    struct cd_case {
        const char* name;
        uint16_t version;
        std::vector<uint8_t> list;
        std::vector<uint8_t> marked;
    } cases[] = {
        {"no extension", 0, {3}, {}},
        {"version 1", 0x01FF, {3, 4}, {}},
        {"one drive", 0x0200, {3}, {3}},
        {"two drives", 0x0217, {3, 4}, {3, 4}},
        {"spread", 0x0217, {2, 5, 6}, {2, 5, 6}},
        {"gap below the list's end", 0x0217, {2, 4, 5, 6}, {2, 4, 5, 6}},
        {"drive A cannot be marked", 0x0217, {0, 3}, {3}},
        {"Z:", 0x0217, {25}, {25}},
        {"no drive number", 0x0217, {3, 40}, {3}},
    };
    for (const cd_case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_drives_set_cd(c.version, c.list.data(), static_cast<uint8_t>(c.list.size()));
        // The table is not reset between cases, so each call must also remove old marks: the 25
        // from the "Z:" case may not reappear in the one after it.
        read_cd_drives();
        std::vector<uint8_t> marked;
        for (uint8_t d = 0; d < DRIVE_LETTER_COUNT; ++d) {
            // Marks are gathered in ascending order, so the expected lists have to be written in
            // that order as well.
            if (cd_drive_table[d]) marked.push_back(d);
        }
        EXPECT_EQ(marked, c.marked);
    }
}

}  // namespace
