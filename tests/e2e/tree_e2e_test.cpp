// Tree mode end to end: build/zavl -kpd on folders made here, on a mapped drive with fixed
// figures, compared line by line with the table's layout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using e2e::temp_dir;

const std::string H = "\u2550", V = "\u2502", DT = "\u2564", UT = "\u2567", X = "\u256A";
const std::string MORE = "\u251C", LAST = "\u2514", DOWN = "\u2502";   // ├ └ │

constexpr unsigned long CLUSTER = 4096;
constexpr unsigned long long TOTAL = 1073741824ull, FREE = 536870912ull;

std::string rep(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}
size_t columns(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;   // every character here is one column
    return n;
}
std::string left(const std::string& s, size_t w) { return s + rep(" ", w > columns(s) ? w - columns(s) : 0); }
std::string right(const std::string& s, size_t w) { return rep(" ", w > columns(s) ? w - columns(s) : 0) + s; }

struct frame {
    std::string h, v, dt, ut, x;
};
const frame box{H, V, DT, UT, X};
const frame ascii{"=", "|", "+", "+", "+"};

std::vector<std::string> heading(const frame& f, const std::string& label) {
    return {
        "Directory of " + left("T:\\", 38) + " Volume label is " + label,
        rep(f.h, 25) + f.dt + rep(f.h, 23) + f.dt + rep(f.h, 29),
        rep(" ", 25) + f.v + "   size of requested   " + f.v + "    total size,  including",
        "Subdirectory names       " + f.v + "       directory       " + f.v + "     lower subdirectories",
        rep(" ", 25) + "\u251C" + rep("\u2500", 11) + "\u252C" + rep("\u2500", 11) + "\u253C" +
            rep("\u2500", 14) + "\u252C" + rep("\u2500", 14),
        rep(" ", 25) + f.v + "  in bytes " + f.v + " disk space" + f.v + "   in bytes   " + f.v + "  disk space",
        rep(f.h, 25) + f.ut + rep(f.h, 11) + f.x + rep(f.h, 11) + f.ut + rep(f.h, 14) + f.x + rep(f.h, 14),
    };
}
std::vector<std::string> footer(const frame& f) {
    return {rep(f.h, 37) + f.ut + rep(f.h, 26) + f.ut + rep(f.h, 14),
            "Total disk space = 1,073,741,824 bytes; Free disk space = 536,870,912 bytes"};
}
std::string totals_line(const frame& f, const std::string& text, const std::string& tb, const std::string& td) {
    return left(text, 37) + f.v + "            " + right(tb, 14) + f.v + right(td, 14);
}
std::string all_line(const frame& f, const std::string& text, const std::string& b, const std::string& d,
                     const std::string& tb, const std::string& td) {
    return left(text, 26) + right(b, 11) + f.v + right(d, 11) + " " + right(tb, 14) + f.v + right(td, 14);
}

class TreeEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        drive = dir / "drive";
        e2e::make_dir(drive);
        e2e::make_dir(dir / "cwd");
        e2e::make_dir(dir / "config");
    }
    // Runs the program; as_user (a user id, from root) runs it as that user.
    e2e::run_result run(const std::vector<std::string>& args, int as_user = -1) {
        e2e::run_options o;
        o.args = args;
        o.user = as_user;
        o.cwd = dir / "cwd";
        o.env["XDG_CONFIG_HOME"] = dir / "config";
        o.env["HOME"] = dir.path();
        o.env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "FIXTURE", CLUSTER, TOTAL, FREE);
        return e2e::run(o);
    }
    // The lines from the heading on (the title above it belongs to every screen).
    static std::vector<std::string> table(const std::string& out) {
        std::vector<std::string> lines = e2e::lines_of(out);
        size_t i = 0;
        while (i < lines.size() && lines[i].rfind("Directory of ", 0) != 0) ++i;
        return std::vector<std::string>(lines.begin() + static_cast<long>(i), lines.end());
    }
    std::string path(const std::string& relative) const { return drive + "/" + relative; }
    temp_dir dir;
    std::string drive;
};

const std::string bravo = "bravo-s\u00FC\u00DFes-verzeichnis-27";   // 26 columns, 28 bytes
const std::string charlie = "charlie-owns-a-very-long-name-that-goes-past-column-38";

void make_sample(const std::string& drive) {
    e2e::make_file(drive + "/a.txt", 1);
    e2e::make_file(drive + "/alpha/f", 100);
    e2e::make_dir(drive + "/alpha/sub");
    e2e::make_dir(drive + "/" + bravo);
    e2e::make_file(drive + "/" + charlie + "/x", 5000);
    e2e::make_dir(drive + "/" + charlie + "/inner");
}

std::vector<std::string> sample_table(const frame& f) {
    std::vector<std::string> want = heading(f, "FIXTURE");
    std::vector<std::string> body = {
        all_line(f, "<root>", "1", "8,192", "5,101", "40,960"),
        all_line(f, MORE + "alpha", "100", "8,192", "100", "12,288"),
        totals_line(f, DOWN + LAST + "sub", "0", "4,096"),
        left(MORE + bravo, 37) + f.v + rep(" ", 26) + f.v,
        left(MORE, 27) + "          " + f.v + "            " + right("0", 14) + f.v + right("4,096", 14),
        left(LAST + charlie, 64) + f.v,
        left(LAST, 26) + right("5,000", 11) + f.v + right("12,288", 11) + " " + right("5,000", 14) + f.v +
            right("16,384", 14),
        totals_line(f, " " + LAST + "inner", "0", "4,096"),
    };
    want.insert(want.end(), body.begin(), body.end());
    for (const std::string& line : footer(f)) want.push_back(line);
    return want;
}

TEST_F(TreeEndToEnd, DrawsTheTreeWithBranchesAndAllLineShapes) {
    make_sample(drive);
    e2e::run_result r = run({"-kpd", "T:\\"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(sample_table(box), table(r.out));
}

TEST_F(TreeEndToEnd, AsciiFramesKeepTheBranches) {
    make_sample(drive);
    e2e::run_result r = run({"-kpdj", "T:\\"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ(sample_table(ascii), table(r.out));
}

TEST_F(TreeEndToEnd, LinksAreCountedAsFilesAndNeverFollowed) {
    e2e::make_dir(path("loop/real"));
    ASSERT_EQ(0, symlink("..", path("loop/up").c_str()));
    ASSERT_EQ(0, symlink(".", path("loop/self").c_str()));
    ASSERT_EQ(0, symlink(drive.c_str(), path("loop/real/top").c_str()));
    e2e::run_result r = run({"-kpd", "T:\\"});
    EXPECT_EQ(0, r.exit_code);
    // Each link is a file as long as the path it holds, in one cluster.
    std::string top_bytes = std::to_string(drive.size());
    std::vector<std::string> want = heading(box, "FIXTURE");
    std::vector<std::string> body = {
        all_line(box, "<root>", "0", "4,096", std::to_string(3 + drive.size()), "24,576"),
        all_line(box, LAST + "loop", "3", "12,288", std::to_string(3 + drive.size()), "20,480"),
        totals_line(box, " " + LAST + "real", top_bytes, "8,192"),
    };
    want.insert(want.end(), body.begin(), body.end());
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

// Fault: a folder the tree could not read ended the run with exit code 0. Now it is reported
// by name, counted as empty, and the run ends with 2 (the long and the short names alike).
TEST_F(TreeEndToEnd, UnreadableFolderIsReportedAndCountedAsEmpty) {
    // Permissions do not stop the superuser: as root the program runs as "nobody", in
    // folders that user may enter.
    int user = e2e::unprivileged_user();
    for (const std::string& folder : {dir.path(), dir / "config"}) {
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    }
    e2e::make_file(path("locked/hidden.bin"), 9999);
    e2e::make_file(path("open/seen.bin"), 10);
    ASSERT_EQ(0, chmod(path("locked").c_str(), 0));
    e2e::run_result r = run({"-kpd", "T:\\"}, user);
    e2e::run_result short_names = run({"-kpdl", "T:\\"}, user);
    chmod(path("locked").c_str(), 0755);
    EXPECT_EQ(2, r.exit_code) << "the whole tree is drawn, and the run tells it missed a folder";
    EXPECT_EQ("FindFirst: T:\\locked: Permission denied\n", r.err);
    EXPECT_EQ(2, short_names.exit_code);
    EXPECT_EQ("FindFirst: T:\\locked: Permission denied\n", short_names.err);
    std::vector<std::string> want = heading(box, "FIXTURE");
    std::vector<std::string> body = {
        all_line(box, "<root>", "0", "4,096", "10", "16,384"),
        totals_line(box, MORE + "locked", "0", "4,096"),
        totals_line(box, LAST + "open", "10", "8,192"),
    };
    want.insert(want.end(), body.begin(), body.end());
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

TEST_F(TreeEndToEnd, SortsBySizeAndReverses) {
    e2e::make_file(path("big/f"), 3 * CLUSTER);
    e2e::make_file(path("mid/f"), 1);
    e2e::make_dir(path("Small"));
    auto order = [&](const std::vector<std::string>& args) {
        std::vector<std::string> names;
        for (const std::string& line : table(run(args).out)) {
            for (const std::string& n : {"big", "mid", "Small"}) {
                if (line.find(n) != std::string::npos) names.push_back(n);
            }
        }
        return names;
    };
    using v = std::vector<std::string>;
    EXPECT_EQ((v{"big", "mid", "Small"}), order({"-kpd", "T:\\"}));
    EXPECT_EQ((v{"Small", "mid", "big"}), order({"-kpdr", "T:\\"}));
    EXPECT_EQ((v{"Small", "mid", "big"}), order({"-kpds", "T:\\"}));
    EXPECT_EQ((v{"big", "mid", "Small"}), order({"-kpdsr", "T:\\"}));
}

TEST_F(TreeEndToEnd, PatternSelectsTheTopLevelOnly) {
    e2e::make_file(path("a.txt"), 10);
    e2e::make_file(path("b.doc"), 20);
    e2e::make_file(path("keep.txt/c.doc"), 30);
    e2e::make_file(path("skip/e.txt"), 50);
    e2e::run_result r = run({"-kpd", "T:\\*.txt"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.err);
    std::vector<std::string> want = heading(box, "FIXTURE");
    std::vector<std::string> body = {
        all_line(box, "<root>", "10", "8,192", "40", "16,384"),
        totals_line(box, LAST + "keep.txt", "30", "8,192"),
    };
    want.insert(want.end(), body.begin(), body.end());
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

TEST_F(TreeEndToEnd, PatternMatchingNothingIsReportedAndShowsTheTopNode) {
    e2e::make_file(path("a.txt"), 10);
    e2e::make_dir(path("sub"));
    e2e::run_result r = run({"-kpdu", "T:\\*.xyz"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("FindFirst: T:\\*.xyz: No such file or directory\n", r.err);
    std::vector<std::string> want = heading(box, "FIXTURE");
    want.push_back(totals_line(box, "<ROOT>", "0", "4,096"));
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

// Fault: the tree walked /proc, /sys and /dev and added their made-up sizes to the totals.
// In a private mount namespace, proc mounted in the drive is a node with nothing below it,
// and so is sysfs mounted below a real file system (tmpfs), which is scanned itself.
TEST_F(TreeEndToEnd, PseudoFileSystemsAreNotDescended) {
    const char unshare[] = "/usr/bin/unshare";
    e2e::run_options probe;
    probe.program = unshare;
    probe.args = {"-m", "true"};
    if (access(unshare, X_OK) != 0 || e2e::run(probe).exit_code != 0) {
        // The superuser (as in CI) can always make a mount namespace: there it must run.
        ASSERT_NE(0u, geteuid()) << "unshare -m failed as root";
        GTEST_SKIP() << "unshare -m is not possible here (it needs root or CAP_SYS_ADMIN)";
    }
    e2e::make_dir(path("plain/sub"));
    e2e::make_file(path("plain/f"), 3);
    e2e::make_dir(path("procfs"));
    e2e::make_dir(path("realfs"));
    std::string script = "mount -t proc proc '" + path("procfs") + "' && mount -t tmpfs tmpfs '" +
                         path("realfs") + "' && mkdir -p '" + path("realfs/inner/sysfs") +
                         "' && head -c 5000 /dev/zero > '" + path("realfs/inner/x") +
                         "' && mount -t sysfs sysfs '" + path("realfs/inner/sysfs") + "' && exec '" +
                         ZAVL_BINARY + "' -kpd 'T:\\'";
    e2e::run_options o;
    o.program = unshare;
    o.args = {"-m", "sh", "-c", script};
    o.cwd = dir / "cwd";
    o.env = {{"XDG_CONFIG_HOME", dir / "config"}, {"HOME", dir.path()},
             {"ZAVL_DRIVES", e2e::mapped_drive('T', drive, "FIXTURE", CLUSTER, TOTAL, FREE)}};
    e2e::run_result r = e2e::run(o);
    ASSERT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ("", r.err);
    std::vector<std::string> want = heading(box, "FIXTURE");
    std::vector<std::string> body = {
        all_line(box, "<root>", "0", "4,096", "5,003", "40,960"),
        all_line(box, MORE + "plain", "3", "8,192", "3", "12,288"),
        totals_line(box, DOWN + LAST + "sub", "0", "4,096"),
        totals_line(box, MORE + "procfs", "0", "4,096"),
        all_line(box, LAST + "realfs", "0", "4,096", "5,000", "20,480"),
        all_line(box, " " + LAST + "inner", "5,000", "12,288", "5,000", "16,384"),
        totals_line(box, "  " + LAST + "sysfs", "0", "4,096"),
    };
    want.insert(want.end(), body.begin(), body.end());
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

// Fault: a host folder whose name holds a backslash was a system entry of size 0, hidden
// without -a, left in -f and counted as a file by the tree. It is a folder that nothing
// goes into: listed as <DIR> with attribute _d___, gone under -f, and in the tree a node
// with nothing below it, by its long name and by its alias alike.
TEST_F(TreeEndToEnd, AFolderNamedWithABackslashIsListedButNeverEntered) {
    const std::string odd = "back\\slash";
    e2e::make_file(path(odd + "/inside.bin"), 5000);
    e2e::make_dir(path(odd + "/inner"));
    e2e::make_file(path("plain/f"), 10);
    const time_t day = e2e::utc_time(2021, 6, 1, 12, 0, 0);
    for (const std::string& folder : {path(odd), path("plain")}) e2e::set_times(folder, day);
    e2e::run_result listing = run({"-k1", "T:\\"});
    EXPECT_EQ(0, listing.exit_code);
    std::vector<std::string> lines = table(listing.out);
    ASSERT_GE(lines.size(), 4u) << listing.out;
    EXPECT_EQ("               _d___ Jun 01, 2021 12:00:00 [back\\slash]", lines[2]);
    EXPECT_EQ("               _d___ Jun 01, 2021 12:00:00 [plain]", lines[3]);
    EXPECT_EQ("", run({"-bf", "T:\\"}).out);
    struct row {
        const char* switches;
        std::string name;
    };
    for (const row& r : {row{"-kpd", odd}, row{"-kpdl", "back_s~1"}}) {
        e2e::run_result tree = run({r.switches, "T:\\"});
        EXPECT_EQ(0, tree.exit_code) << r.switches;
        EXPECT_EQ("", tree.err) << r.switches;
        std::vector<std::string> want = heading(box, "FIXTURE");
        std::vector<std::string> body = {
            all_line(box, "<root>", "0", "4,096", "10", "16,384"),
            totals_line(box, MORE + r.name, "0", "4,096"),
            totals_line(box, LAST + "plain", "10", "8,192"),
        };
        want.insert(want.end(), body.begin(), body.end());
        for (const std::string& line : footer(box)) want.push_back(line);
        EXPECT_EQ(want, table(tree.out)) << r.switches;
    }
}

// A number with a comma between groups of three digits, as the table writes sizes.
std::string grouped(unsigned long long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ",";
        out += digits[i];
    }
    return out;
}

// Fault: the scan and the drawing recursed once per level, and a tree about 2,000 levels
// deep (which the path capacity allows) ended with SIGSEGV under a small stack. Under a
// 128 KiB stack the whole table is drawn, line for line.
TEST_F(TreeEndToEnd, TwoThousandLevelsNeedNoMoreStackThanOne) {
    const unsigned depth = 2000;   // T:\ with 2,000 times d\ and *.* fits the 4,096 bytes
    e2e::make_chain(drive, depth);
    e2e::run_options o;
    o.args = {"-kpd", "T:\\"};
    o.cwd = dir / "cwd";
    o.env = {{"XDG_CONFIG_HOME", dir / "config"}, {"HOME", dir.path()},
             {"ZAVL_DRIVES", e2e::mapped_drive('T', drive, "FIXTURE", CLUSTER, TOTAL, FREE)}};
    o.stack_limit = 128 * 1024;
    e2e::run_result r = e2e::run(o);
    ASSERT_EQ(0, r.exit_code) << r.err;
    EXPECT_EQ("", r.err);
    // Every folder is the last of its level, and from level 49 on the prefix keeps its
    // 49 places: blanks, then the folder's own branch. The folder at level L holds
    // 2,000 - L empty folders and the two clusters of the file.
    std::vector<std::string> want = heading(box, "FIXTURE");
    want.push_back(all_line(box, "<root>", "0", "4,096", "1", grouped(CLUSTER * (depth + 2))));
    for (unsigned level = 1; level < depth; ++level) {
        size_t glyphs = level < 49 ? level : 49;
        std::string prefix = rep(" ", glyphs - 1) + LAST;
        std::string sizes = right("0", 11) + box.v + right("4,096", 11) + " " + right("1", 14) + box.v +
                            right(grouped(CLUSTER * (depth + 2 - level)), 14);
        if (glyphs + 1 <= 26) {
            want.push_back(left(prefix + "d", 26) + sizes);
            continue;
        }
        want.push_back(glyphs + 1 <= 38 ? left(prefix + "d", 38) + box.v + rep(" ", 25) + box.v
                                        : left(prefix + "d", 64) + box.v);
        want.push_back(left(prefix, 26) + sizes);
    }
    const std::string last = rep(" ", 48) + LAST;
    want.push_back(left(last + "d", 64) + box.v);
    want.push_back(left(last, 27) + "          " + box.v + "            " + right("1", 14) + box.v +
                   right("8,192", 14));
    for (const std::string& line : footer(box)) want.push_back(line);
    EXPECT_EQ(want, table(r.out));
}

}  // namespace
