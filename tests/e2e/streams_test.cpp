// Streams that fail: standard output that cannot be written (a full disk, a pipe whose
// reader has gone while SIGPIPE is ignored) is reported once on standard error and ends
// the run with exit code 3; a file size limit while zavl.ini is written leaves no short
// file behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/default_config_text.h"

namespace {

const std::string full_title = " ZAVL.EXE - Version 1.93\n";

class Streams : public ::testing::Test {
protected:
    e2e::temp_dir home;
    e2e::temp_dir cwd;

    void SetUp() override {
        for (int i = 0; i < 40; ++i) e2e::make_dir(cwd / ("d" + std::to_string(i) + "/sub"));
        for (int i = 0; i < 400; ++i) e2e::make_file(cwd / ("f" + std::to_string(i) + ".txt"), 10);
    }
    // The program run by sh -c script ("$0" is the program, "$@" the arguments).
    e2e::run_result shell(const std::string& script, std::vector<std::string> args) const {
        e2e::run_options o;
        o.program = "/bin/sh";
        o.args = {"-c", script, ZAVL_BINARY};
        o.args.insert(o.args.end(), args.begin(), args.end());
        o.cwd = cwd.path();
        o.env["HOME"] = home.path();
        o.env["XDG_CONFIG_HOME"] = home / "config";
        return e2e::run(o);
    }
};

TEST_F(Streams, AFullDiskIsReportedOnceAndEndsTheRun) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-k"}, {"-kd"}, {"-k1", "*.txt", "d1"}, {"-?"}, {"-kb"}, {"--version"}}) {
        e2e::run_result r = shell("exec \"$0\" \"$@\" > /dev/full", args);
        EXPECT_EQ("zavl: write error: No space left on device\n", r.err) << args[0];
        EXPECT_EQ(3, r.exit_code) << args[0];
    }
}

// With SIGPIPE ignored, as under many service managers, the closed pipe is a failed write.
// The reader leaves before the program starts, so every write meets the closed pipe.
TEST_F(Streams, AClosedPipeWithSigpipeIgnoredIsAWriteError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-k"}, {"-kd"}}) {
        e2e::run_result r = shell(
            "trap '' PIPE; exec 3>&1; { sleep 0.2; \"$0\" \"$@\"; echo \"[exit $?]\" >&3; } | true",
            args);
        EXPECT_EQ("zavl: write error: Broken pipe\n", r.err) << args[0];
        EXPECT_EQ("[exit 3]\n", r.out) << args[0];
    }
}

// With SIGPIPE at its default, the program ends by the signal, quietly, as a shell expects.
TEST_F(Streams, AClosedPipeWithSigpipeEndsBySigpipe) {
    e2e::run_result r =
        shell("exec 3>&1; { sleep 0.2; \"$0\" \"$@\"; echo \"[exit $?]\" >&3; } | true", {"-kd"});
    EXPECT_EQ("", r.err);
    EXPECT_EQ("[exit 141]\n", r.out);
}

// A file size limit would end the program with SIGXFSZ in the middle of the default file,
// and every later run would read the cut file. The write fails instead: reported, the
// short file removed, the run goes on.
TEST_F(Streams, AFileSizeLimitWhileWritingTheConfigurationLeavesNoShortFile) {
    e2e::run_result r = shell("(ulimit -f 1; exec \"$0\" \"$@\") | cat", {"-?"});
    std::string user_file = home / "config/zavl/zavl.ini";
    EXPECT_EQ(user_file + ": File too large\n", r.err);
    EXPECT_EQ(0u, r.out.find(full_title + " \nUSAGE:"));
    EXPECT_EQ(0, r.exit_code);
    EXPECT_FALSE(e2e::fs::exists(user_file));
    // A later run without the limit writes the file whole.
    r = shell("exec \"$0\" \"$@\"", {"-?"});
    EXPECT_EQ("", r.err);
    EXPECT_EQ(default_file_bytes(), e2e::read_file(user_file));
}

}  // namespace
