// The front door of the host build: arguments that begin with "--" are never switch
// clusters. "--help" is the help screen, "--version" one line with the name the program
// was started by and its version, "--" ends the switches, any other "--word" is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

class FrontDoor : public ::testing::Test {
protected:
    e2e::temp_dir home;
    e2e::temp_dir cwd;

    e2e::run_options options(std::vector<std::string> args) const {
        e2e::run_options o;
        o.args = std::move(args);
        o.cwd = cwd.path();
        o.env["HOME"] = home.path();
        o.env["XDG_CONFIG_HOME"] = home / "config";
        return o;
    }
    e2e::run_result run(std::vector<std::string> args) const { return e2e::run(options(std::move(args))); }
};

TEST_F(FrontDoor, HelpIsTheHelpScreen) {
    e2e::run_result dash = run({"-?"});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--help", "-k", "*.*"}, {"-s", "--help"}}) {
        e2e::run_result r = run(args);
        EXPECT_EQ(dash.out, r.out) << args[0];
        EXPECT_EQ("", r.err);
        EXPECT_EQ(0, r.exit_code);
    }
    EXPECT_EQ(0u, dash.out.find(" ZAVL.EXE - Version 1.93\n \nUSAGE:"));
}

// One line, named as the program was started, and nothing else happens: no listing, no
// configuration file written.
TEST_F(FrontDoor, VersionIsOneLineWithTheProgramsName) {
    struct version_case {
        const char* argv0;
        std::vector<std::string> args;
        const char* line;
    } const cases[] = {
        {"", {"--version"}, "zavl 1.93\n"},
        {"/somewhere/ls", {"--version"}, "ls 1.93\n"},
        {"", {"-d", "--version", "nowhere"}, "zavl 1.93\n"},
    };
    for (const version_case& c : cases) {
        e2e::run_options o = options(c.args);
        o.argv0 = c.argv0;
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ(c.line, r.out) << c.argv0;
        EXPECT_EQ("", r.err);
        EXPECT_EQ(0, r.exit_code);
    }
    EXPECT_FALSE(e2e::fs::exists(home / "config"));
}

TEST_F(FrontDoor, AnyOtherWordIsRefusedWithTheHint) {
    struct refusal_case {
        const char* argv0;
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {"", {"--bogus"}, "zavl: unknown option '--bogus' (try zavl --help)\n"},
        {"", {"--helpx", "-k"}, "zavl: unknown option '--helpx' (try zavl --help)\n"},
        {"", {"--version", "--long-names"}, "zavl: unknown option '--long-names' (try zavl --help)\n"},
        {"", {"--HELP"}, "zavl: unknown option '--HELP' (try zavl --help)\n"},
        {"", {"---"}, "zavl: unknown option '---' (try zavl --help)\n"},
        {"/usr/local/bin/ls", {"--color=auto"}, "ls: unknown option '--color=auto' (try ls --help)\n"},
    };
    for (const refusal_case& c : cases) {
        e2e::run_options o = options(c.args);
        o.argv0 = c.argv0;
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ(c.message, r.err);
        EXPECT_EQ("", r.out);
        EXPECT_EQ(2, r.exit_code);
    }
}

// After "--" every argument is a file specification, also one that begins like a switch
// cluster, an exclusion, a batch text or another "--word"; before it, switches still act.
TEST_F(FrontDoor, DoubleDashEndsTheSwitches) {
    const std::vector<std::string> names = {"--bogus", "--help", "-x", "[b", "]a", "!bang"};
    for (const std::string& name : names) e2e::make_file(cwd / name, 1);
    e2e::make_file(cwd / "other.txt", 1);
    std::vector<std::string> args = {"-b", "--"};
    args.insert(args.end(), names.begin(), names.end());
    e2e::run_result r = run(args);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exit_code);
    std::vector<std::string> listed;
    for (const std::string& line : e2e::lines_of(r.out)) {
        if (!line.empty()) listed.push_back(line);   // each group ends with an empty line
    }
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listed) << r.out;
}

// A lone "--" with nothing after it lists the current directory; single-dash clusters
// keep their rules (unknown letters are ignored).
TEST_F(FrontDoor, SingleDashClustersAreUnchanged) {
    e2e::make_file(cwd / "one.txt", 1);
    e2e::run_result plain = run({"-b"});
    EXPECT_EQ("one.txt\n", plain.out);
    EXPECT_EQ(plain.out, run({"-b", "--"}).out);
    EXPECT_EQ(plain.out, run({"-bXY"}).out);
    EXPECT_EQ(0, run({"-bXY"}).exit_code);
}

}  // namespace
