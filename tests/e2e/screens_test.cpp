// The help and information screens through standard output, and the exit codes.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

const char* const expected_help[] = {
    " ",
    "USAGE:  ZAVL <filespecs> -options or /options !<exclusions>",
    " ",
    " OPTIONS                      FUNCTIONS",
    "   -x *     List executables only (.EXE,.COM,.BAT).",
    "   -a *     List ALL files (hidden, system, read-only, etc.).",
    "   -c *     Clear screen before listing.",
    "   -p *     Pause on full screen.",
    "   -m *     Minimize size of header and footer.",
    "   -w *     Use special colors for system/hidden/readonly files.",
    "   -d *     Display directory TREE (work with -s, -n (default), -r).",
    "   -e       Sort by extension.",
    "   -n        \"   by name.",
    "   -s        \"   by file size, smallest first.",
    "   -t        \"   by Date, oldest first.",
    "   -z        \"   by DOS order (no sort).",
    "   -r *     Reverse normal sort order.",
    "   -1       Display one column,   with name/size/date/attr.",
    "   -2          \"    two   \"   ,   with name/size/date.",
    "   -3          \"    three \"   ,   with name/size/mmYY. (short fn only)",
    "   -4          \"    four  \"   ,   with name/size.",
    "   -6          \"    six   \"   ,   with name only.",
    "   -q *     Display in old Gemlo format (by extension).",
    "   -i       Display drive summary for all drives in system.",
    "   -?       Display HELP screen.",
    "   -l *     Toggle long-filename enable flag (MSDOS 7.00+ only)",
    "   -k *     Toggle color mode. (non-color mode is redirectable)",
    "   -j *     Use standard ASCII (for redirection). (forces -k)",
    "   -5 *     Switch to EGA 43-line/VGA 50-line mode.",
    "   -u *     List filenames in UPPERCASE.",
    "   -oN      Date/Time display: 0=Last Write, 1=Last Access, 2=File Created",
    "   -v       Display registration/update information.",
    "   -g *     List directories FIRST.",
    "   -h *     List files horizontally.",
    "   -f *     List files only (No directories).",
    " ",
    "   -b       Batch mode;  files listed in one column.",
    "            (This format can be redirected to a batch file)",
    "   [\"string\"  specifies a string BEFORE each filename (Batch mode)",
    "   ]\"string\"  specifies a string AFTER  each filename (Batch mode)",
    " ",
    "NOTE: items with a * after the flag are TOGGLES",
    " ",
};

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
    std::string expected = " ZAVL.EXE - Version 1.93\n";
    for (const char* line : expected_help) expected += std::string(line) + "\n";
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(expected, r.out);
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
    EXPECT_EQ(0u, r.out.rfind(" ZAVL 1.93  \n", 0)) << r.out.substr(0, 40);
}

TEST_F(Screens, InformationScreenHasTwentyLines) {
    e2e::run_result r = run({"-v"});
    std::vector<std::string> lines = e2e::lines_of(r.out);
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
    options.env["LS"] = "-?";
    options.argv0 = "/somewhere/ls";
    e2e::run_result r = e2e::run(options);
    EXPECT_EQ(0u, r.out.find(" ZAVL.EXE - Version 1.93\n \nUSAGE:"));
    EXPECT_EQ(0, r.exit_code);
}

}  // namespace
