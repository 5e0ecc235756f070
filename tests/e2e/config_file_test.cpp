// zavl.ini end to end: a fresh user's first run writes the per-user file, later runs read
// it, a file in the current directory comes first, and nothing replaces an existing file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/default_config_text.h"

namespace {

const std::string full_title = " ZAVL.EXE - Version 1.93\n";
const std::string short_title = " ZAVL 1.93  \n";   // the title with minimize on

class ConfigFile : public ::testing::Test {
protected:
    e2e::temp_dir home;
    e2e::temp_dir cwd;

    std::string user_file() const { return home / "config/zavl/zavl.ini"; }

    e2e::run_options options(std::vector<std::string> args) const {
        e2e::run_options o;
        o.args = std::move(args);
        o.cwd = cwd.path();
        o.env["HOME"] = home.path();
        o.env["XDG_CONFIG_HOME"] = home / "config";
        return o;
    }
    e2e::run_result run(std::vector<std::string> args) const { return e2e::run(options(std::move(args))); }

    static std::string with_line(std::string text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    }
};

TEST_F(ConfigFile, AFreshUsersFirstRunWritesThePerUserFile) {
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(0u, r.out.find(full_title + " \nUSAGE:"));
    EXPECT_EQ(default_file_bytes(), e2e::read_file(user_file()));
    EXPECT_FALSE(e2e::fs::exists(cwd / "zavl.ini"));
    std::string text = e2e::read_file(user_file());
    EXPECT_NE(std::string::npos, text.find("\r\nucase=0     ; use upper-case for all names\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\ncolorlogo=19\r\n"));
    EXPECT_NE(std::string::npos, text.find("\r\ncolorSHR=24\r\n"));
}

TEST_F(ConfigFile, WithoutXdgConfigHomeTheFileGoesUnderHome) {
    for (const std::string& config_home : {std::string(), std::string("relative/place")}) {
        e2e::run_options o = options({"-?"});
        if (config_home.empty()) {
            o.env.erase("XDG_CONFIG_HOME");
            o.unset.push_back("XDG_CONFIG_HOME");
        } else {
            o.env["XDG_CONFIG_HOME"] = config_home;   // not absolute: not used
        }
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ("", r.err);
        std::string file = home / ".config/zavl/zavl.ini";
        EXPECT_EQ(default_file_bytes(), e2e::read_file(file)) << config_home;
        e2e::fs::remove(file);
    }
}

// A host folder whose name holds a backslash (a domain user's home, DOMAIN\user) is that
// folder: the file is written and read there, and no folder that the backslash would
// name as a separator is made beside it.
TEST_F(ConfigFile, AFolderNameWithABackslashHoldsTheFile) {
    struct place_case {
        const char* variable;
        const char* folder;   // under the home of the test
        const char* file;     // under that folder
    } const cases[] = {
        {"HOME", "DOMAIN\\user", "/.config/zavl/zavl.ini"},
        {"XDG_CONFIG_HOME", "conf\\ig", "/zavl/zavl.ini"},
    };
    for (const place_case& c : cases) {
        std::string folder = home / c.folder;
        e2e::make_dir(folder);
        e2e::run_options o = options({"-?"});
        o.env.erase("XDG_CONFIG_HOME");
        o.unset.push_back("XDG_CONFIG_HOME");
        o.env[c.variable] = folder;
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ("", r.err) << c.variable;
        EXPECT_EQ(default_file_bytes(), e2e::read_file(folder + c.file)) << c.variable;
        std::string before_backslash(c.folder, std::strchr(c.folder, '\\'));
        EXPECT_FALSE(e2e::fs::exists(home / before_backslash)) << c.variable;
        // The next run reads it: a setting put there takes effect.
        const std::string setting = "ucase=1\r\n";
        e2e::make_file(folder + c.file, setting.size(), 0, setting);
        o.args = {"-kl"};
        e2e::make_file(cwd / "lower.txt", 1);
        r = e2e::run(o);
        EXPECT_NE(std::string::npos, r.out.find("LOWER   .TXT")) << c.variable << "\n" << r.out;
    }
}

TEST_F(ConfigFile, TheEnvironmentVariableReachesTheFileAndTheCommandLineDoesNot) {
    e2e::run_options o = options({"-?", "-r", "-e", "-k"});
    o.env["ZAVL"] = "-u";
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ("", r.err);
    std::string expected = with_line(default_file_bytes(), "\r\nucase=0     ;", "\r\nucase=1     ;");
    EXPECT_EQ(expected, e2e::read_file(user_file()));
}

TEST_F(ConfigFile, LaterRunsReadTheFile) {
    run({"-?"});
    std::string text = with_line(e2e::read_file(user_file()), "\r\nminimize=0  ;", "\r\nminimize=1  ;");
    e2e::make_file(user_file(), text.size(), 0, text);
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(0u, r.out.find(short_title)) << r.out.substr(0, 40);
    EXPECT_EQ(text, e2e::read_file(user_file()));
}

TEST_F(ConfigFile, TheCurrentDirectoryComesFirst) {
    const std::string mine = "minimize=1\r\n";
    e2e::make_file(user_file(), mine.size(), 0, mine);
    const std::string here = "minimize=0\r\n";
    e2e::make_file(cwd / "zavl.ini", here.size(), 0, here);
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(0u, r.out.find(full_title));
    EXPECT_EQ(mine, e2e::read_file(user_file()));
    EXPECT_EQ(here, e2e::read_file(cwd / "zavl.ini"));
}

TEST_F(ConfigFile, ArgumentLinesActLikeTheCommandLine) {
    const std::string here = "; the help screen on every run here\r\n!*.bak -? ; as if typed\r\n";
    e2e::make_file(cwd / "zavl.ini", here.size(), 0, here);
    e2e::run_result r = run({});
    EXPECT_EQ(0u, r.out.find(full_title + " \nUSAGE:"));
    EXPECT_FALSE(e2e::fs::exists(user_file()));
}

TEST_F(ConfigFile, AnExistingFileIsNeverRewritten) {
    const std::string mine = "; my own file\r\nnot=a setting\r\n\x01\x02 binary\r\n";
    e2e::make_file(user_file(), mine.size(), 0, mine);
    e2e::run_result r = run({"-?"});
    EXPECT_EQ(0, r.exit_code);
    EXPECT_EQ("", r.err);
    EXPECT_EQ(mine, e2e::read_file(user_file()));
}

TEST_F(ConfigFile, AnUnwritablePlaceIsReportedAndTheRunGoesOn) {
    const std::string plain = home / "plain";
    e2e::make_file(plain, 4, 0, "file");
    e2e::run_options o = options({"-?"});
    o.env["XDG_CONFIG_HOME"] = plain;
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ(plain + "/zavl/zavl.ini: Not a directory\n", r.err);
    EXPECT_EQ(0u, r.out.find(full_title + " \nUSAGE:"));
    EXPECT_EQ(0, r.exit_code);
    EXPECT_FALSE(e2e::fs::exists(cwd / "zavl.ini"));
}

// A disk that fills up while the file is written: the short file is not left behind to be
// read on every later run; the failure is reported and the run goes on.
TEST_F(ConfigFile, AFileCutShortIsReportedAndRemoved) {
    e2e::run_options o = options({});
    o.program = "/bin/sh";
    // The limit is the file's alone: standard output is a pipe.
    o.args = {"-c", "(trap '' XFSZ; ulimit -f 1; exec \"$0\" -?) | cat", ZAVL_BINARY};
    e2e::run_result r = e2e::run(o);
    EXPECT_EQ(user_file() + ": File too large\n", r.err);
    EXPECT_EQ(0u, r.out.find(full_title + " \nUSAGE:"));
    EXPECT_EQ(0, r.exit_code);
    EXPECT_FALSE(e2e::fs::exists(user_file()));
    EXPECT_TRUE(e2e::fs::is_directory(home / "config/zavl"));
}

}  // namespace
