// A working directory the user may not read, or may not even reach (a checkout under /root
// run as another user): mapped drives and absolute paths are listed as from anywhere else.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

class UnreadableWorkingDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        // Everything the program needs stays in the user's reach; only the working
        // directories below are closed.
        ASSERT_EQ(0, chmod(dir.path().c_str(), 0755));
        e2e::make_file(dir / "drive/hello.txt", 5, e2e::utc_time(2020, 1, 2, 3, 4, 6));
        e2e::make_dir(dir / "drive/sub", e2e::utc_time(2019, 5, 6));
        e2e::make_dir(dir / "config");
        ASSERT_EQ(0, chmod((dir / "config").c_str(), 0777));
        e2e::make_dir(dir / "readable");
        e2e::make_dir(dir / "unreadable");   // may be entered, not read
        e2e::make_dir(dir / "locked/inside");   // may not be reached
        ASSERT_EQ(0, chmod((dir / "unreadable").c_str(), 0311));
        ASSERT_EQ(0, chmod((dir / "locked").c_str(), 0700));
    }
    void TearDown() override { chmod((dir / "unreadable").c_str(), 0755); }

    e2e::run_result run(const std::vector<std::string>& args, const std::string& cwd) {
        e2e::run_options o;
        o.args = args;
        o.cwd = cwd;
        o.user = e2e::unprivileged_user();
        o.env["XDG_CONFIG_HOME"] = dir / "config";
        o.env["HOME"] = dir / "config";
        o.env["ZAVL_DRIVES"] = e2e::mapped_drive('T', dir / "drive", "FIXTURE", 4096, 1073741824ull, 536870912ull);
        return e2e::run(o);
    }
    // The lines of a listing, but the host's free space (other programs change it).
    static std::vector<std::string> steady_lines(const std::string& out) {
        std::vector<std::string> kept;
        for (const std::string& line : e2e::lines_of(out)) {
            if (line.rfind("Total disk space = ", 0) != 0) kept.push_back(line);
        }
        return kept;
    }
    // The working directories to try: the unreachable one only where the test runs as root
    // (its owner could not enter it either as anyone else).
    std::vector<std::string> closed_directories() const {
        std::vector<std::string> closed = {dir / "unreadable"};
        if (e2e::unprivileged_user() >= 0) closed.push_back(dir / "locked/inside");
        return closed;
    }

    e2e::temp_dir dir;
};

TEST_F(UnreadableWorkingDirectory, MappedDrivesAndAbsolutePathsAreListed) {
    const std::string drive = dir / "drive";
    std::string dos_drive = "C:" + drive;
    for (char& c : dos_drive) c = c == '/' ? '\\' : c;
    const std::vector<std::vector<std::string>> commands = {
        {"-kp", "T:\\"},
        {"-kp1", "T:\\*.txt"},
        {"-kpd", "T:\\"},
        {"-kp", drive},
        {"-kp", dos_drive + "\\"},
        {"-kpd", drive + "/"},
    };
    for (const std::vector<std::string>& args : commands) {
        e2e::run_result seen = run(args, dir / "readable");
        ASSERT_EQ(0, seen.exit_code) << args[1] << ": " << seen.out << seen.err;
        ASSERT_NE(std::string::npos, seen.out.find(args[1].front() == 'T' ? "T:\\" : dos_drive)) << seen.out;
        ASSERT_NE(std::string::npos, seen.out.find(args[0] == "-kpd" ? "sub" : "hello.txt")) << seen.out;
        for (const std::string& cwd : closed_directories()) {
            e2e::run_result r = run(args, cwd);
            EXPECT_EQ(0, r.exit_code) << args[1] << " in " << cwd;
            EXPECT_EQ("", r.err) << args[1] << " in " << cwd;
            EXPECT_EQ(steady_lines(seen.out), steady_lines(r.out)) << args[1] << " in " << cwd;
        }
    }
}

TEST_F(UnreadableWorkingDirectory, DriveSummaryShowsTheMappedDrive) {
    e2e::run_result seen = run({"-kpi"}, dir / "readable");
    ASSERT_EQ(0, seen.exit_code);
    ASSERT_NE(std::string::npos, seen.out.find(" t:   SUBST => ")) << seen.out;
    for (const std::string& cwd : closed_directories()) {
        e2e::run_result r = run({"-kpi"}, cwd);
        EXPECT_EQ(0, r.exit_code) << cwd;
        EXPECT_EQ("", r.err) << cwd;
        EXPECT_NE(std::string::npos, r.out.find(" t:   SUBST => ")) << cwd << ":\n" << r.out;
    }
}

// A working directory below a folder whose name holds a backslash has no DOS path: taken
// apart at the backslash, its path names another folder (here one that exists), which was
// listed in its place. Relative specifications are refused; absolute ones still work.
TEST(WorkingDirectoryWithABackslash, IsNeverTakenForAnotherFolder) {
    e2e::temp_dir dir;
    e2e::make_file(dir / "a\\b/right.txt", 1);
    e2e::make_file(dir / "a\\b/inner/deeper.txt", 1);
    e2e::make_file(dir / "a/b/wrong.txt", 1);
    e2e::make_file(dir / "a/b/inner/wrong.txt", 1);
    e2e::make_dir(dir / "config");
    struct place_case {
        std::string cwd;
        std::vector<std::string> args;
    } const cases[] = {
        {dir / "a\\b", {"-k"}},
        {dir / "a\\b", {"-kd"}},
        {dir / "a\\b/inner", {"-k", ".."}},
        {dir / "a\\b/inner", {"-k", "*.txt"}},
    };
    for (const place_case& c : cases) {
        e2e::run_options o;
        o.args = c.args;
        o.cwd = c.cwd;
        o.env["XDG_CONFIG_HOME"] = dir / "config";
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ(2, r.exit_code) << c.cwd << " " << c.args.back();
        EXPECT_EQ(std::string::npos, r.out.find("wrong")) << c.cwd << " " << c.args.back() << "\n" << r.out;
        EXPECT_NE(std::string::npos, r.out.find("Invalid drive or path specified")) << r.out;
    }
    e2e::run_options o;
    o.args = {"-k", dir / "config"};
    o.cwd = dir / "a\\b";
    o.env["XDG_CONFIG_HOME"] = dir / "config";
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ(0, r.exit_code) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("zavl")) << r.out;   // the per-user file's folder
}

}  // namespace
