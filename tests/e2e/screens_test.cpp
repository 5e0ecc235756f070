// The help and information screens through standard output, and the exit codes.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"
#include "support/golden.h"

namespace {

// Runs the program with its home and configuration folders inside a temporary directory, so the
// user's own settings cannot change a screen. The fixture is built anew for each test, but runs
// within one test share both directories.
class Screens : public ::testing::Test {
protected:
    e2e::temp_dir home;
    e2e::temp_dir cwd;

    e2e::run_result run(std::vector<std::string> args) {
        e2e::run_options options;
        options.args = std::move(args);
        options.cwd = cwd.path();
        options.env["HOME"] = home.path();
        options.env["XDG_CONFIG_HOME"] = home / "config";
        return e2e::run(options);
    }
};

TEST_F(Screens, HelpScreenIsTheTitleAndTheHelpLines) {
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(golden_text("help.txt"), r.out);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0, r.exit_code);
}

TEST_F(Screens, HelpWinsOverInformationAndDriveSummary) {
    e2e::run_result help = run({"-?"});
    EXPECT_EQ(help.out, run({"-?v"}).out);
    EXPECT_EQ(help.out, run({"-i", "-?"}).out);
}

TEST_F(Screens, MinimizedTitleStaysOnTheHelpScreensFirstLine) {
    e2e::run_result r = run({"-m?"});
    // Searching backwards from position 0 can match only at the very start, so the result is 0 or
    // npos.
    EXPECT_EQ(0u, r.out.rfind(" ZAVL 1.93  \n", 0)) << r.out.substr(0, 40);
}

TEST_F(Screens, InformationScreenHasTwentyLines) {
    e2e::run_result r = run({"-v"});
    std::vector<std::string> lines = e2e::lines_of(r.out);
    // Fatal on a mismatch, so lines[0] below is never read from an empty vector.
    ASSERT_EQ(21u, lines.size());
    EXPECT_EQ(" ZAVL.EXE - Version 1.93", lines[0]);
    EXPECT_NE(std::string::npos, r.out.find("ZAVL -?"));
    EXPECT_EQ(0, r.exit_code);
}

TEST_F(Screens, EnvironmentVariableNamedAfterTheProgramIsRead) {
    e2e::run_options options;
    options.args = {};
    options.cwd = cwd.path();
    options.env["HOME"] = home.path();
    options.env["XDG_CONFIG_HOME"] = home / "config";
    // With no arguments, only this variable can ask for help; its name is the last part of argv0,
    // ls, in capitals.
    options.env["LS"] = "-?";
    options.argv0 = "/somewhere/ls";
    e2e::run_result r = e2e::run(options);
    EXPECT_EQ(0u, r.out.find(" ZAVL.EXE - Version 1.93\n \nUSAGE:"));
    EXPECT_EQ(0, r.exit_code);
}

}  // namespace
