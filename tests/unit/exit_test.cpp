// The exit routine: its messages, codes and releases; an allocation failure anywhere.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/driver.h"
#include "run/args.h"
#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_startup.h"

namespace {

class Exit : public ::testing::Test {
protected:
    // Runs of the driver read and write zavl.ini: keep them in a folder of their own.
    std::filesystem::path previous_dir;
    std::filesystem::path run_dir;

    void SetUp() override {
        reset_core_state();
        install_exit_trap();
        previous_dir = std::filesystem::current_path();
        char pattern[] = "/tmp/zavl-exit-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        run_dir = pattern;
        std::filesystem::current_path(run_dir);
        scripted_startup.ini_path = (run_dir / "config.ini").string();
    }
    void TearDown() override {
        remove_exit_trap();
        reset_core_state();
        scripted_startup = scripted_startup_state{};
        std::filesystem::current_path(previous_dir);
        std::filesystem::remove_all(run_dir);
    }
};

TEST_F(Exit, MessagesByCode) {
    struct exit_case {
        uint16_t code;
        const char* text;
        const char* printed;
    } cases[] = {
        {EXIT_NORMAL, nullptr, ""},
        {EXIT_NO_MEMORY, nullptr, "Out of memory\n"},
        {EXIT_BAD_PATH, nullptr, "Invalid drive or path specified\n"},
        {EXIT_BAD_PATH, "path X:\\NOWHERE\\*.*", "path X:\\NOWHERE\\*.*: Invalid drive or path specified\n"},
        {EXIT_NO_MEMORY, "reading", "reading: Out of memory\n"},
        {EXIT_WRITE_ERROR, nullptr, ""},   // reported where the write failed
    };
    for (const exit_case& c : cases) {
        clear_captured();
        EXPECT_EQ(c.code, exit_code_of([&] { exit_program(c.code, c.text); }));
        EXPECT_EQ(c.printed, captured().out);
        EXPECT_EQ("", captured().err);
    }
}

// The caller's text may be a whole formatted line ("path " and a path of the longest).
TEST_F(Exit, CallersTextOfAWholeLineIsKeptWhole) {
    static const std::string text = "path " + std::string(LINE_CAP - 6, 'x');
    EXPECT_EQ(2, exit_code_of([] { exit_program(EXIT_BAD_PATH, text.c_str()); }));
    EXPECT_EQ(text + ": Invalid drive or path specified\n", captured().out);
}

TEST_F(Exit, ReleasesTheSpecifications) {
    parse_args("a b c");
    exit_code_of([] { exit_program(EXIT_NORMAL, nullptr); });
    EXPECT_EQ(0u, target_spec_count);
}

TEST_F(Exit, EveryAllocationFailureEndsWithOutOfMemory) {
    // Fail the first, then each later allocation of a run with specifications, up to the
    // qualification of "a", which ends the run: the four the run makes before it.
    scripted_startup.arguments = {"-?", "a", "b"};
    for (long successes = 0; successes < 4; ++successes) {
        reset_core_state();
        clear_captured();
        rt_heap_fail_after(successes);
        EXPECT_EQ(1, exit_code_of([] { run_driver(); })) << successes;
        EXPECT_EQ("Out of memory\n", captured().out) << successes;
        rt_heap_fail_after(-1);
    }
}

TEST_F(Exit, NormalRunEndsWithCodeZero) {
    scripted_startup.arguments = {"-?"};
    EXPECT_EQ(0, exit_code_of([] { run_driver(); }));
    EXPECT_EQ(0u, captured().out.find(" ZAVL.EXE - Version 1.93\n \nUSAGE:  ZAVL"));
}

}  // namespace
