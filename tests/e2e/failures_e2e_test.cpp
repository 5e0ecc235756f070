// Failures reported as failures, and no file where none belongs: a folder that cannot be
// read is named on standard error and the run ends with exit code 2, the others still
// listed; the per-user configuration folder comes from the password database when HOME
// and XDG_CONFIG_HOME are unset, and without any usable place no zavl.ini is written
// anywhere; what keeps zavl.ini from being read or made is reported with its real cause.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/default_config_text.h"

namespace {

const char SETPRIV[] = "/usr/bin/setpriv";   // runs a program as another user
const char UNSHARE[] = "/usr/bin/unshare";   // runs a program in a mount namespace of its own
constexpr int NOBODY = 65534;                // the unprivileged user id

// A fixture every user can reach, wherever the checkout is: a world-readable temporary
// folder holding a copy of the program, the drive folder, a working directory and a home.
class Failures : public ::testing::Test {
protected:
    e2e::temp_dir top;
    std::string program = top / "zavl";
    std::string drive = top / "drive";
    std::string cwd = top / "cwd";
    std::string home = top / "home";
    int user = -1;   // the user id the program runs as; -1: the test's own

    void SetUp() override {
        e2e::fs::copy_file(ZAVL_BINARY, program);
        for (const std::string& folder : {drive, cwd, home}) e2e::make_dir(folder);
        for (const std::string& folder : {top.path(), cwd, home}) ASSERT_EQ(0, chmod(folder.c_str(), 0777));
        ASSERT_EQ(0, chmod(program.c_str(), 0755));
    }
    // Permissions do not stop the superuser: as root the program runs as "nobody".
    void unprivileged() {
        if (geteuid() != 0) return;
        if (access(SETPRIV, X_OK) != 0) GTEST_SKIP() << "running as root without " << SETPRIV;
        user = NOBODY;
    }
    e2e::run_options options(const std::vector<std::string>& args) const {
        e2e::run_options o;
        o.program = program;
        o.args = args;
        if (user >= 0) {
            std::string id = std::to_string(user);
            o.program = SETPRIV;
            o.args = {"--reuid=" + id, "--regid=" + id, "--clear-groups", program};
            o.args.insert(o.args.end(), args.begin(), args.end());
        }
        o.cwd = cwd;
        o.env["HOME"] = home;
        o.env["XDG_CONFIG_HOME"] = home + "/config";
        o.env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "FIXTURE", 4096, 1000000000, 500000000);
        return o;
    }
    e2e::run_result run(const std::vector<std::string>& args) const { return e2e::run(options(args)); }
    std::string user_file() const { return home + "/config/zavl/zavl.ini"; }
};

// The header of each group, and whether the next lines name a.txt or say nothing matched.
struct listed_group {
    std::string directory;
    bool empty;
};
std::vector<listed_group> groups_of(const std::string& out) {
    std::vector<listed_group> groups;
    std::vector<std::string> lines = e2e::lines_of(out);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("Directory of ", 0) != 0) continue;
        std::string directory = lines[i].substr(13, lines[i].find(' ', 13) - 13);
        bool empty = i + 2 < lines.size() && lines[i + 2] == "No matching files found.";
        groups.push_back({directory, empty});
    }
    return groups;
}

TEST_F(Failures, AnUnreadableFolderIsReportedAndTheOthersAreListed) {
    unprivileged();
    e2e::make_file(drive + "/locked/hidden.txt", 10);
    e2e::make_file(drive + "/open/a.txt", 10);
    ASSERT_EQ(0, chmod((drive + "/locked").c_str(), 0));
    struct failure_case {
        std::vector<std::string> args;
        const char* message;
        std::vector<listed_group> groups;
    } const cases[] = {
        {{"-k", "T:\\locked", "T:\\open"}, "zavl: T:\\locked\\: Permission denied\n",
         {{"T:\\locked\\", true}, {"T:\\open\\", false}}},
        {{"-kl", "T:\\open", "T:\\locked"}, "zavl: T:\\locked\\: Permission denied\n",
         {{"T:\\locked\\", true}, {"T:\\open\\", false}}},   // short names: sorted, as typed
        // Two specifications of one unreadable folder: one group, one report.
        {{"-k", "T:\\locked\\*.txt", "T:\\locked\\*.bin", "T:\\open\\*.txt"},
         "zavl: T:\\locked\\: Permission denied\n", {{"T:\\locked\\", true}, {"T:\\open\\", false}}},
        {{"-k1", "T:\\locked"}, "zavl: T:\\locked\\: Permission denied\n", {{"T:\\locked\\", true}}},
        {{"-k", "T:\\open\\a.txt\\*.c", "T:\\open"}, "zavl: T:\\open\\a.txt\\: Not a directory\n",
         {{"T:\\open\\", false}, {"T:\\open\\a.txt\\", true}}},
    };
    for (const failure_case& c : cases) {
        e2e::run_result r = run(c.args);
        EXPECT_EQ(c.message, r.err) << c.args[1];
        EXPECT_EQ(2, r.exit_code) << c.args[1];
        std::vector<listed_group> groups = groups_of(r.out);
        ASSERT_EQ(c.groups.size(), groups.size()) << r.out;
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(c.groups[i].directory, groups[i].directory);
            EXPECT_EQ(c.groups[i].empty, groups[i].empty) << r.out;
        }
    }
    // A folder that only holds nothing that matches is no failure.
    e2e::run_result r = run({"-k", "T:\\open\\*.bin"});
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exit_code);
    chmod((drive + "/locked").c_str(), 0755);
}

// A folder that may be read but not searched (r without x) lists its names, but none of its
// entries can be looked at: it is a folder that could not be read, in a listing and in a tree,
// whether the search looks at its entries itself, in the workers' batches (a folder of more
// names than one block holds) or a worker read the folder ahead.
TEST_F(Failures, AFolderThatCannotBeSearchedIsReported) {
    unprivileged();
    e2e::make_file(drive + "/sealed/a.txt", 10);
    e2e::make_dir(drive + "/sealed/inner");
    for (int i = 0; i < 1500; ++i) e2e::make_file(drive + "/crowded/f" + std::to_string(i) + ".txt", 1);
    for (int i = 0; i < 30; ++i) e2e::make_file(drive + "/wide/d" + std::to_string(i) + "/f.txt", 1);
    const std::vector<std::string> sealed = {"sealed", "crowded", "wide/d7", "wide/d23"};
    for (const std::string& folder : sealed) ASSERT_EQ(0, chmod((drive + "/" + folder).c_str(), 0644));
    struct sealed_case {
        std::vector<std::string> args;
        std::vector<std::string> reports;   // each line of standard error
    } const cases[] = {
        {{"-k", "T:\\sealed"}, {"zavl: T:\\sealed\\: Permission denied"}},
        {{"-kl", "T:\\sealed"}, {"zavl: T:\\sealed\\: Permission denied"}},
        {{"-k", "T:\\sealed\\*.txt"}, {"zavl: T:\\sealed\\: Permission denied"}},
        {{"-k", "T:\\crowded"}, {"zavl: T:\\crowded\\: Permission denied"}},
        {{"-kl", "T:\\crowded"}, {"zavl: T:\\crowded\\: Permission denied"}},
        {{"-kd", "T:\\sealed"}, {"FindFirst: T:\\sealed: Permission denied", "FindFirst: T:\\sealed\\inner: Permission denied"}},
        {{"-kdl", "T:\\sealed"}, {"FindFirst: T:\\sealed: Permission denied", "FindFirst: T:\\sealed\\inner: Permission denied"}},
        {{"-kd", "T:\\wide"}, {"FindFirst: T:\\wide\\d23: Permission denied", "FindFirst: T:\\wide\\d7: Permission denied"}},
    };
    for (const char* workers : {"0", "4"}) {
        for (const sealed_case& c : cases) {
            e2e::run_options o = options(c.args);
            o.env["ZAVL_READ_AHEAD"] = workers;
            e2e::run_result r = e2e::run(o);
            std::vector<std::string> reports = e2e::lines_of(r.err);
            std::sort(reports.begin(), reports.end());   // the tree reports in the folders' own order
            EXPECT_EQ(c.reports, reports) << c.args[0] << " " << c.args[1] << ", workers " << workers;
            EXPECT_EQ(2, r.exit_code) << c.args[0] << " " << c.args[1] << ", workers " << workers;
        }
    }
    for (const std::string& folder : sealed) chmod((drive + "/" + folder).c_str(), 0755);
}

// A folder whose reading fails (an I/O error of the disk, injected here into getdents64 by
// strace) was not read whole: it is reported with its cause and the run ends with exit code
// 2, whether the first block of names came through (those names are listed) or none did,
// in a listing, a short-name listing and a tree, with the workers and without.
TEST_F(Failures, AFolderWhoseReadingFailsIsReported) {
    const char STRACE[] = "/usr/bin/strace";
    if (access(STRACE, X_OK) != 0) GTEST_SKIP() << "no " << STRACE;
    e2e::run_options probe;   // a container may forbid ptrace: strace then cannot run anything
    probe.program = STRACE;
    probe.args = {"-f", "-qq", "-o", "/dev/null", "/bin/true"};
    probe.cwd = cwd;
    if (e2e::run(probe).exit_code != 0) GTEST_SKIP() << STRACE << " cannot trace here";
    const int names = 2000;   // three blocks of names and more
    for (int i = 0; i < names; ++i) e2e::make_file(drive + "/many/f" + std::to_string(i) + ".txt", 1);
    e2e::make_file(drive + "/tree/inner/a.txt", 1);
    struct failing_case {
        std::vector<std::string> args;
        const char* failing_calls;   // the getdents64 calls that fail, counted from the first
        std::vector<std::string> reports;
        bool first_block_listed;
    } const cases[] = {
        {{"-kb", "T:\\many"}, "2+", {"zavl: T:\\many\\: Input/output error"}, true},
        {{"-kb", "T:\\many"}, "1+", {"zavl: T:\\many\\: Input/output error"}, false},
        {{"-klb", "T:\\many"}, "1+", {"zavl: T:\\many\\: Input/output error"}, false},
        {{"-kd", "T:\\tree"}, "1+", {"FindFirst: T:\\tree: Input/output error"}, false},
        {{"-kdl", "T:\\tree"}, "1+", {"FindFirst: T:\\tree: Input/output error"}, false},
    };
    for (const char* workers : {"0", "4"}) {
        for (const failing_case& c : cases) {
            std::string label = c.args[0] + " " + c.args[1] + ", calls " + c.failing_calls + ", workers " + workers;
            e2e::run_options o = options(c.args);
            o.args.insert(o.args.begin(), {"-f", "-qq", "-o", "/dev/null", "-e", "trace=getdents64", "-e",
                                           std::string("inject=getdents64:error=EIO:when=") + c.failing_calls,
                                           o.program});
            o.program = STRACE;
            o.env["ZAVL_READ_AHEAD"] = workers;
            o.env["ASAN_OPTIONS"] = "detect_leaks=0";   // the leak check cannot run under ptrace
            e2e::run_result r = e2e::run(o);
            EXPECT_EQ(c.reports, e2e::lines_of(r.err)) << label;
            EXPECT_EQ(2, r.exit_code) << label;
            if (c.args[0] != "-kb") continue;
            size_t listed = e2e::lines_of(r.out).size();
            if (c.first_block_listed) EXPECT_TRUE(listed > 0 && listed < static_cast<size_t>(names)) << label << ": " << listed;
            else EXPECT_EQ(0u, listed) << label;
        }
    }
}

// cron and `env -i` set neither HOME nor XDG_CONFIG_HOME. Without a home folder in the
// password database (nobody's is /nonexistent) there is no place: nothing is written, in
// the working directory least of all, and the built-in settings apply without a message.
TEST_F(Failures, WithoutAnyPerUserPlaceNoFileIsWrittenAnywhere) {
    if (geteuid() == 0) {
        unprivileged();
        const passwd* entry = getpwuid(NOBODY);
        struct stat info;
        if (entry && stat(entry->pw_dir, &info) == 0) GTEST_SKIP() << "nobody has a home folder here";
    } else {
        GTEST_SKIP() << "the test's own user has a home folder";
    }
    e2e::run_options o = options({"-k"});
    o.args.insert(o.args.begin() + 3, {"/usr/bin/env", "-i"});   // after setpriv's switches
    e2e::make_file(cwd + "/listed.txt", 5);
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_NE(std::string::npos, r.out.find("listed.txt"));
    EXPECT_FALSE(e2e::fs::exists(cwd + "/zavl.ini"));
    EXPECT_FALSE(e2e::fs::exists(home + "/config"));
}

// With HOME unset the password database names the home folder. The superuser's real home
// is not touched: a private mount namespace lays an empty folder over it.
TEST_F(Failures, WithoutHomeThePasswordDatabaseNamesTheFolder) {
    if (geteuid() != 0 || access(UNSHARE, X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
    const passwd* entry = getpwuid(0);
    ASSERT_NE(nullptr, entry);
    std::string db_home = entry->pw_dir;
    std::string script =
        "mount -t tmpfs tmpfs \"$1\" || exit 99; env -i \"$0\" -? > /dev/null; echo \"[exit $?]\"; "
        "cat \"$1/.config/zavl/zavl.ini\"; ls -A \"$2\"";
    e2e::run_options o;
    o.program = UNSHARE;
    o.args = {"-m", "sh", "-c", script, program, db_home, cwd};
    o.cwd = cwd;
    e2e::run_result r = e2e::run(o);
    if (r.out.empty() && r.exit_code == 99) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ("", r.err);
    EXPECT_EQ("[exit 0]\n" + default_file_bytes(), r.out);   // and nothing in the working directory
}

// A HOME that names no folder (a system user's /nonexistent, a home not mounted yet) is no
// place either: the home folder itself is never made.
TEST_F(Failures, AHomeThatIsNotThereIsNotMade) {
    e2e::run_options o = options({"-k"});
    o.env["HOME"] = top / "missing/home";
    o.env.erase("XDG_CONFIG_HOME");
    o.unset.push_back("XDG_CONFIG_HOME");
    e2e::make_file(cwd + "/listed.txt", 5);
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_NE(std::string::npos, r.out.find("listed.txt"));
    EXPECT_FALSE(e2e::fs::exists(top / "missing"));
    EXPECT_FALSE(e2e::fs::exists(cwd + "/zavl.ini"));
}

TEST_F(Failures, APerUserPathTooLongIsReportedOnceAndNothingIsWritten) {
    std::string deep = top / std::string(4200, 'd');
    e2e::run_options o = options({"-k"});
    o.env["XDG_CONFIG_HOME"] = deep;
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ(deep + "/zavl/zavl.ini: File name too long\n", r.err);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_FALSE(e2e::fs::exists(cwd + "/zavl.ini"));
}

// What stands in the way of the per-user file is named for what it is, on every run, and
// left as it is.
TEST_F(Failures, AnUnreadablePerUserFileIsReportedWithItsRealCause) {
    unprivileged();
    e2e::make_dir(home + "/config/zavl");
    ASSERT_EQ(0, chmod((home + "/config").c_str(), 0777));
    ASSERT_EQ(0, chmod((home + "/config/zavl").c_str(), 0777));
    struct blocker_case {
        const char* what;
        void (*make)(const std::string& path);
        const char* reason;
    } const cases[] = {
        {"unreadable file", [](const std::string& p) { e2e::make_file(p, 3, 0, "x=1"); chmod(p.c_str(), 0); },
         "Permission denied"},
        {"pipe", [](const std::string& p) { mkfifo(p.c_str(), 0666); }, "Not a regular file"},
        {"folder", [](const std::string& p) { e2e::make_dir(p); }, "Is a directory"},
        // A link left behind by a dotfile manager whose target is gone, and a link loop.
        {"link to nothing", [](const std::string& p) { (void)!symlink("gone/zavl.ini", p.c_str()); },
         "No such file or directory"},
        {"link loop", [](const std::string& p) { (void)!symlink("zavl.ini", p.c_str()); },
         "Too many levels of symbolic links"},
    };
    for (const blocker_case& c : cases) {
        c.make(user_file());
        e2e::fs::file_type before = e2e::fs::symlink_status(user_file()).type();
        for (int run_number = 0; run_number < 2; ++run_number) {
            e2e::run_result r = run({"-?"});
            EXPECT_EQ(user_file() + ": " + c.reason + "\n", r.err) << c.what;
            EXPECT_EQ(0, r.exit_code);
        }
        EXPECT_EQ(before, e2e::fs::symlink_status(user_file()).type()) << c.what;
        chmod(user_file().c_str(), 0644);
        std::error_code ignored;
        e2e::fs::remove(user_file(), ignored);
    }
}

// A read-only file system where the folder must be made: its own reason, not "No such file".
TEST_F(Failures, AReadOnlyFileSystemIsReportedAsSuch) {
    if (geteuid() != 0 || access(UNSHARE, X_OK) != 0) GTEST_SKIP() << "needs root and unshare";
    std::string place = top / "readonly";
    e2e::make_dir(place);
    std::string script = "mount -t tmpfs -o ro tmpfs \"$1\" || exit 99; XDG_CONFIG_HOME=\"$1/config\" exec \"$0\" -?";
    e2e::run_options o = options({});
    o.program = UNSHARE;
    o.args = {"-m", "sh", "-c", script, program, place};
    e2e::run_result r = e2e::run(o);
    if (r.exit_code == 99) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(place + "/config/zavl/zavl.ini: Read-only file system\n", r.err);
    EXPECT_EQ(0, r.exit_code);
}

// The environment variable's text ends at its first carriage return, as a command tail's
// does: the batch switch behind it is never read.
TEST_F(Failures, ACarriageReturnEndsTheEnvironmentVariable) {
    e2e::make_file(cwd + "/one.txt", 5);
    e2e::run_options o = options({"-k"});
    o.env["ZAVL"] = "-1\r-b";
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_NE(std::string::npos, r.out.find("Directory of ")) << r.out;   // not batch mode
    EXPECT_NE(std::string::npos, r.out.find("one.txt"));
}

}  // namespace
