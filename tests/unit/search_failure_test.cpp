// A folder the listing cannot read: named as the header names it, once per group, on
// standard error or (while colour is drawn) as a line of the output; the other groups are
// listed, and the run ends with exit code 2 without a message.
#include <cerrno>

#include "config_fixture.h"
#include "run/exit.h"
#include "support/core_state.h"
#include "support/memory_screen.h"
#include "support/scripted_dos.h"
#include "support/scripted_startup.h"

namespace {

// Runs the whole driver against one readable and one locked folder. The base class is set up first
// and torn down last, around the state this class resets.
class SearchFailure : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        reset_core_state();
        scripted_dos_reset();
        add_drive('C').label = "WORK";
        add_file("C:\\OPEN\\A.TXT", 10);
        add_file("C:\\LOCKED\\B.TXT", 10);
        scripted_fail_searches_in("C:\\LOCKED", EACCES);
        memory_screen_reset();
        scripted_startup = scripted_startup_state{};
        // The last part of this path, "ls", is the name that opens the reports the tests expect.
        scripted_startup.program_path = "/usr/local/bin/ls";
        write_bytes(path("zavl.ini"), "pause=0\r\n");
    }
    void TearDown() override {
        scripted_startup = scripted_startup_state{};
        reset_core_state();
        ConfigTest::TearDown();
    }
    // The driver takes its arguments from the scripted startup, so they must be stored before it
    // starts; exit_code_of turns its exit into a return value.
    int run(const std::vector<std::string>& arguments) {
        scripted_startup.arguments = arguments;
        return exit_code_of([] { run_driver(); });
    }
    static size_t count_of(const std::string& text, const std::string& piece) {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }
};

TEST_F(SearchFailure, PlainOutputReportsOnStandardErrorAndEndsWithTwo) {
    // The empty string stands for a run without the "-l" argument. Captured text and core state
    // are cleared on each pass, so that the first run's report cannot count for the second.
    for (const char* long_names : {"", "-l"}) {
        clear_captured();
        reset_core_state();
        // The two patterns in the locked folder form one group, which is why one report and one
        // header are expected, not two.
        std::vector<std::string> arguments = {"-k", "C:\\LOCKED\\*.TXT", "C:\\LOCKED\\*.BIN", "C:\\OPEN"};
        if (*long_names) arguments.push_back(long_names);
        EXPECT_EQ(2, run(arguments)) << long_names;
        EXPECT_EQ("ls: C:\\LOCKED\\: Permission denied\n", captured().err) << long_names;
        const std::string& out = captured().out;
        EXPECT_EQ(1u, count_of(out, "Directory of C:\\LOCKED\\"));
        EXPECT_EQ(1u, count_of(out, "Directory of C:\\OPEN\\"));
        // C:\OPEN has a file to list, so this one line belongs to the locked group.
        EXPECT_EQ(1u, count_of(out, "No matching files found."));
        EXPECT_EQ(std::string::npos, out.find("Invalid drive or path"));
    }
}

TEST_F(SearchFailure, ColourOutputShowsTheReportAsALineOfTheScreen) {
    EXPECT_EQ(2, run({"C:\\LOCKED", "C:\\OPEN"}));
    EXPECT_EQ("", captured().err);
    bool shown = false;
    // The report may stand on any row, so the whole screen is searched.
    for (uint8_t row = 0; row < memory_screen_rows(); ++row) {
        shown = shown || memory_screen_row_trimmed(row) == "ls: C:\\LOCKED\\: Permission denied";
    }
    EXPECT_TRUE(shown) << memory_screen_dump();
}

TEST_F(SearchFailure, NothingMatchingIsNoFailure) {
    // The folder can be read and merely holds no .BIN file, so the exit code stays 0.
    EXPECT_EQ(0, run({"-k", "C:\\OPEN\\*.BIN"}));
    EXPECT_EQ("", captured().err);
    EXPECT_EQ(0u, search_failed);
}

}  // namespace
