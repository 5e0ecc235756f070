// The drive summary of the real host: C: and the other file systems with the sizes
// statvfs gives (as df reports them), a mapped drive as SUBST with its folder, and the
// colour form on a terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

// The exact opening lines of the plain summary, trailing spaces included. The size of this list
// also marks where the drive rows begin, and the row of asterisks at index 1 is compared again as
// the line that closes the drive rows.
const std::vector<std::string> HEADINGS = {
    " ZAVL.EXE - Version 1.93",
    "*******************************************************************************",
    "                               Disk Drive Summary                              ",
    "===============================================================================",
    "Disk                       cluster  attribute   total size of  free space on      ",
    "Drive   Device Type         size    hex value     partition      partition        ",
    "----- -------------------  -------  ---------   -------------  -------------      ",
};
// Only this prefix of the last line is fixed; the two figures after it are read separately as
// words.
const std::string TOTALS = " Total Physical Disk Space Stats           ";

struct df_figures {
    unsigned long long size = 0;
    unsigned long long avail = 0;
};

// Mount point -> size and available bytes, from df (every mount, empty ones too).
std::map<std::string, df_figures> df_table() {
    std::map<std::string, df_figures> table;
    FILE* pipe = popen("df -a -B1 --output=size,avail,target 2>/dev/null", "r");
    // An empty table stands for "df could not be started"; the caller's check for "/" then stops
    // the test.
    if (!pipe) return table;
    char line[4096];
    bool header = true;
    while (fgets(line, sizeof line, pipe)) {
        if (header) {
            header = false;
            continue;
        }
        std::istringstream in(line);
        df_figures figures;
        std::string target;
        in >> figures.size >> figures.avail;
        // The mount point is asked for as the last column and read to the end of the line, so one
        // with spaces in its name stays whole.
        std::getline(in >> std::ws, target);
        if (!target.empty() && target.back() == '\n') target.pop_back();
        // A mount point listed twice keeps the figures of its last row.
        table[target] = figures;
    }
    pclose(pipe);
    return table;
}

// Reads a figure with thousands separators and padding: "  1,234" gives 1234. A blank field or a
// character other than a digit, comma or space gives ~0ull, which marks "not a number".
unsigned long long grouped_number(const std::string& field) {
    std::string digits;
    for (char c : field) {
        if (c >= '0' && c <= '9') digits += c;
        else if (c != ',' && c != ' ') return ~0ull;
    }
    return digits.empty() ? ~0ull : std::stoull(digits);
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> drive_lines(const std::vector<std::string>& lines) {
    std::vector<std::string> drives;
    // Leaves out the closing asterisks and the totals line. With 10 lines only index 7 is a drive
    // row, as 8 + 2 is not below 10. Adding to i, rather than subtracting from the unsigned size,
    // keeps short output from wrapping round.
    for (size_t i = HEADINGS.size(); i + 2 < lines.size(); ++i) drives.push_back(lines[i]);
    return drives;
}

// Free space moves while other programs write; the figures of two df runs around the
// summary, widened by this much, must hold the summary's own.
const unsigned long long FREE_SLACK = 256ull << 20;

bool free_agrees(unsigned long long shown, const df_figures& before, const df_figures& after) {
    unsigned long long low = std::min(before.avail, after.avail);
    unsigned long long high = std::max(before.avail, after.avail);
    // The slack is added to the shown value instead of being taken from low, which would wrap
    // round when less than 256 MiB is free.
    return shown + FREE_SLACK >= low && shown <= high + FREE_SLACK;
}

TEST(DriveSummaryHost, PlainSummaryAgreesWithStatvfs) {
    // The two df runs must enclose the program's run: free space may rise or fall meanwhile, and
    // free_agrees takes the range between both readings.
    std::map<std::string, df_figures> before = df_table();
    e2e::run_result result = e2e::run({.args = {"-ki"}});
    std::map<std::string, df_figures> after = df_table();
    ASSERT_EQ(result.exit_code, 0) << result.err;
    ASSERT_TRUE(before.count("/")) << "df does not report /";

    std::vector<std::string> lines = e2e::lines_of(result.out);
    // At least one drive row, the closing asterisks and the totals line must follow the headings,
    // which makes 10 lines. The indexing from the end below relies on this.
    ASSERT_GE(lines.size(), HEADINGS.size() + 3) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + HEADINGS.size()), HEADINGS);
    EXPECT_EQ(lines[lines.size() - 2], HEADINGS[1]);
    EXPECT_EQ(lines.back().substr(0, TOTALS.size()), TOTALS);

    std::vector<std::string> drives = drive_lines(lines);
    ASSERT_FALSE(drives.empty());
    ASSERT_EQ(drives[0].substr(0, 6), " c:   ") << drives[0];
    unsigned long long sum_total = 0, sum_free = 0;
    for (const std::string& line : drives) {
        SCOPED_TRACE(line);
        ASSERT_GE(line.size(), 6u);
        EXPECT_TRUE(line[0] == ' ' && line[1] >= 'c' && line[1] <= 'z' && line[2] == ':');
        std::string kind = line.substr(6, 5);
        // These rows are not compared with df and do not enter the sums, so the check at the end
        // also demands that the totals leave them out.
        if (kind == "SUBST" || kind == "CDROM" || kind == "DOS S") continue;
        // Numbers wider than their 14 columns push the line on, so read them from the end.
        std::vector<std::string> words = words_of(line);
        ASSERT_GE(words.size(), 5u);
        unsigned long long total = grouped_number(words[words.size() - 2]);
        unsigned long long free_bytes = grouped_number(words.back());
        // 99,999,999,999 has 11 digits and 3 commas, exactly the 14 columns of the field. Two such
        // fields, at 47 and 62, end the line at 76 characters.
        if (total <= 99999999999ull) {   // fits its columns: 47 to 60, free 62 to 75
            EXPECT_EQ(line.size(), 76u);
            EXPECT_EQ(grouped_number(line.substr(47, 14)), total);
            EXPECT_EQ(grouped_number(line.substr(62, 14)), free_bytes);
        }
        sum_total += total;
        sum_free += free_bytes;
        if (line[1] == 'c') {
            // Drive c: stands for the root file system. Its total size must match exactly; only
            // the free space is given slack.
            EXPECT_EQ(total, before["/"].size);
            EXPECT_TRUE(free_agrees(free_bytes, before["/"], after["/"]))
                << free_bytes << " vs " << before["/"].avail;
            continue;
        }
        // Any other drive is one of the mounted file systems df reports.
        bool found = false;
        // The row is matched by its figures alone. For a mount that is gone by the second df run,
        // after[target] adds a zero entry, which merely stretches the accepted range down to 0.
        for (const auto& [target, figures] : before)
            if (figures.size == total && free_agrees(free_bytes, figures, after[target])) found = true;
        EXPECT_TRUE(found);
    }
    // Every measured drive went through the extended call: the wide totals line.
    std::vector<std::string> totals = words_of(lines.back());
    ASSERT_GE(totals.size(), 2u);
    // Rows and totals come from the same run, so both sums must match exactly, without slack.
    EXPECT_EQ(grouped_number(totals[totals.size() - 2]), sum_total);
    EXPECT_EQ(grouped_number(totals.back()), sum_free);
}

TEST(DriveSummaryHost, MappedDriveIsSubstWithItsFolder) {
    e2e::temp_dir dir;
    e2e::make_dir(dir / "fix");
    // The sizes given here do not appear in the expected row, which ends after the attribute
    // column.
    std::string mapping = e2e::mapped_drive('T', dir / "fix", "FIXTURE", 32768, 1073741824, 536870912);
    e2e::run_result result = e2e::run({.args = {"-ki"}, .env = {{"ZAVL_DRIVES", mapping}}});
    ASSERT_EQ(result.exit_code, 0) << result.err;

    std::string dos_folder = "C:" + dir.path() + "\\fix";
    for (char& c : dos_folder)
        if (c == '/') c = '\\';
    std::string text = "SUBST => " + dos_folder;
    // Shorter text is padded to 32 columns, longer text pushes the attribute on. Here "C:", the
    // 20-character temporary path and "\fix" make 26 characters, 35 with "SUBST => ", so nothing
    // is added.
    if (text.size() < 32) text.append(32 - text.size(), ' ');
    std::string expected = " t:   " + text + " 5000";

    std::vector<std::string> lines = e2e::lines_of(result.out);
    ASSERT_GE(lines.size(), HEADINGS.size() + 2) << result.out;
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + HEADINGS.size()), HEADINGS);
    std::vector<std::string> drives = drive_lines(lines);
    int found = 0;
    for (const std::string& line : drives) {
        // The mapping names the drive "T" and the summary shows it in lower case. Other drives of
        // the host may be listed too, so only this row is compared, and it must occur once.
        if (line.substr(0, 3) == " t:") {
            EXPECT_EQ(line, expected);
            ++found;
        }
    }
    EXPECT_EQ(found, 1) << result.out;
}

// A bind mount of a subfolder, made in a mount namespace of the run's own so that no
// other program sees it, is a SUBST drive standing for that folder.
TEST(DriveSummaryHost, BindMountOfASubfolderIsSubst) {
    // Tries the namespace with a harmless command first, so that a host that forbids it skips the
    // test instead of failing it.
    e2e::run_result probe = e2e::run({.args = {"-m", "--propagation", "private", "true"},
                                      .program = "/usr/bin/unshare"});
    if (probe.exit_code != 0) GTEST_SKIP() << "no private mount namespace: " << probe.err;
    e2e::temp_dir dir;
    e2e::make_dir(dir / "src/sub");
    e2e::make_dir(dir / "dst");
    // exec replaces the shell, so the exit code is the program's own. The mount disappears with
    // the namespace when the program ends, so the temporary folder can be removed without an
    // unmount.
    std::string script = "mount --bind '" + (dir / "src/sub") + "' '" + (dir / "dst") +
                         "' && exec '" + ZAVL_BINARY + "' -ki";
    e2e::run_result result = e2e::run({.args = {"-m", "--propagation", "private", "sh", "-c", script},
                                       .program = "/usr/bin/unshare"});
    // A failure without any output is taken as a refused mount, since "&&" then keeps the program
    // from starting. A failure with output goes on to the assertion.
    if (result.exit_code != 0 && result.out.empty()) GTEST_SKIP() << "no bind mount: " << result.err;
    ASSERT_EQ(result.exit_code, 0) << result.err;

    // The row must name the source of the bind mount, not dst, where it is mounted.
    std::string dos_folder = "C:" + dir.path() + "/src/sub";
    for (char& c : dos_folder)
        if (c == '/') c = '\\';
    std::string text = "SUBST => " + dos_folder;
    if (text.size() < 32) text.append(32 - text.size(), ' ');
    std::string shown = "   " + text + " 5000";

    int found = 0;
    // The test does not know which letter the mount gets, so the comparison starts after the first
    // three characters, such as " d:".
    for (const std::string& line : drive_lines(e2e::lines_of(result.out)))
        if (line.size() > 3 && line.substr(3) == shown) ++found;
    EXPECT_EQ(found, 1) << result.out;
}

TEST(DriveSummaryHost, ColourSummaryOnATerminal) {
    e2e::run_options options;
    options.args = {"-i"};
    options.env = {{"TERM", "xterm"}, {"HOME", "/tmp"}};
    // Without -k and on a pseudo terminal the output may hold colour sequences between its parts,
    // so short pieces are searched for instead of whole lines.
    std::string out = e2e::run_on_terminal(options, 80, 60).out;
    EXPECT_NE(out.find("Disk Drive Summary"), std::string::npos) << out;
    EXPECT_NE(out.find(" c:   "), std::string::npos) << out;
    EXPECT_NE(out.find("Total Physical Disk Space Stats"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b["), std::string::npos) << "no colour sequences";
}

}  // namespace
