// Tokens, specifications, exclusions, batch texts and the environment variable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run/args.h"
#include "run/program.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "support/core_state.h"

namespace {

// Copies the global table into a vector, so that one comparison checks both the count and the
// order, and a failure prints the whole list.
std::vector<std::string> specs() {
    std::vector<std::string> list;
    for (unsigned i = 0; i < target_spec_count; ++i) list.push_back(target_specs[i]);
    return list;
}

std::vector<std::string> exclusions() {
    std::vector<std::string> list;
    for (unsigned i = 0; i < exclude_spec_count; ++i) list.push_back(exclude_specs[i]);
    return list;
}

// The parser writes to global settings and tables. They are reset before each test and again after
// it, so nothing leaks into other suites.
class Args : public ::testing::Test {
protected:
    void SetUp() override { reset_core_state(); }
    void TearDown() override { reset_core_state(); }
};

struct token_case {
    const char* source;
    const char* token;   // the token copied
    const char* rest;    // where next_token stopped
};

// A space ends a token only outside quotes, and a doubled quote yields one quote character. A tab
// is an ordinary character, while a carriage return ends the token and is left unread.
TEST_F(Args, NextTokenQuotingRules) {
    const token_case cases[] = {
        {"abc def", "abc", " def"},
        {"\"a b\" c", "a b", " c"},
        {"a\"\"b", "a\"b", ""},
        {"\"a\"\"b c\"", "a\"b c", ""},
        {"\"\"", "\"", ""},   // a doubled quote gives one; qualify_spec removes it later
        {"x\ty z", "x\ty", " z"},
        {"ab\rcd", "ab", "\rcd"},
        {"\"open quote", "open quote", ""},
    };
    for (const token_case& c : cases) {
        char buf[64];
        // stop points into the source text, so the comparison with rest shows exactly how much was
        // consumed.
        const char* stop = next_token(c.source, buf, sizeof buf);
        EXPECT_STREQ(c.token, buf) << c.source;
        EXPECT_STREQ(c.rest, stop) << c.source;
    }
}

TEST_F(Args, NextTokenCutsToItsBufferButReadsTheWholeToken) {
    std::string longer(1000, 'a');
    longer += " next";
    char buf[16];
    const char* stop = next_token(longer.c_str(), buf, sizeof buf);
    // 15 characters and the terminating zero fill the 16 bytes. The other 985 are skipped, so
    // parsing goes on at the next token and not inside this one.
    EXPECT_EQ(std::string(15, 'a'), buf);
    EXPECT_STREQ(" next", stop);
}

TEST_F(Args, SpecificationsAccumulateInOrder) {
    parse_args("*.txt \"my file.c\" my-file c:/x \"\"");
        // two double quotes alone give one quote, which qualification removes: an empty spec
    EXPECT_EQ((std::vector<std::string>{"*.txt", "my file.c", "my-file", "c:/x", "\""}), specs());
}

TEST_F(Args, EmptyCommandLineLeavesNoSpecifications) {
    parse_args("");
    // Leading spaces give no token, and what follows the carriage return is not parsed.
    parse_args("   \r ignored after the carriage return");
    EXPECT_EQ(0u, target_spec_count);
}

TEST_F(Args, ExclusionsKeepOnlyTheExtension) {
    // Seven exclusions leave five entries. A name without a dot and the four-letter extension add
    // nothing, duplicates are kept, and the last dot counts: a.b.cde gives .cde.
    parse_args("!*.bak !old.bak !.bak !readme !*.html !. !a.b.cde");
    EXPECT_EQ((std::vector<std::string>{".bak", ".bak", ".bak", ".", ".cde"}), exclusions());
    EXPECT_EQ(0u, target_spec_count);
}

TEST_F(Args, ExclusionsBeyondTheTableAreIgnored) {
    // 30 must stay above EXCLUDE_LIMIT, or the table would never fill up.
    for (int i = 0; i < 30; ++i) parse_args("!*.x");
    EXPECT_EQ(unsigned{EXCLUDE_LIMIT}, exclude_spec_count);
}

TEST_F(Args, BatchTextsAreCutTo37Characters) {
    // The quotes keep the space at the end of the first text and at the start of the second.
    parse_args("[\"copy \" ]\" c:\\backup\"");
    EXPECT_STREQ("copy ", batch_before);
    EXPECT_STREQ(" c:\\backup", batch_after);
    std::string longer = "[" + std::string(100, 'b');
    // A later text replaces the earlier one, so "copy " is gone and 37 of the 100 characters
    // remain.
    parse_args(longer.c_str());
    EXPECT_EQ(std::string(37, 'b'), batch_before);
}

TEST_F(Args, HostArgumentIsOneTokenPickedByItsFirstCharacter) {
    parse_argument("my file.txt");
    parse_argument("!*.bak");
    parse_argument("[echo ");
    // Quotes are plain characters here, since the shell has already split the arguments; the same
    // goes for "quoted" below.
    parse_argument("]\"");
    // One argument gives one option: exec_only is set, and the a behind the x does not turn on
    // show_all.
    parse_argument("-xa");
    parse_argument("\"quoted\"");
    EXPECT_EQ((std::vector<std::string>{"my file.txt", "\"quoted\""}), specs());
    EXPECT_EQ((std::vector<std::string>{".bak"}), exclusions());
    EXPECT_STREQ("echo ", batch_before);
    EXPECT_STREQ("\"", batch_after);
    EXPECT_EQ(1, settings.exec_only);
    EXPECT_EQ(0, settings.show_all);
}

TEST_F(Args, HostArgumentLongerThanTheWorkLineIsCut) {
    std::string huge(3 * LINE_CAP, 'q');
    // The extension sits behind 3 * LINE_CAP characters, so the cut removes it and no exclusion is
    // added.
    parse_argument(("!" + huge + ".bak").c_str());
    parse_argument(("[" + huge).c_str());
    EXPECT_EQ(0u, exclude_spec_count);   // the cut token has no extension left
    EXPECT_EQ(std::string(BATCH_TEXT_CAP - 1, 'q'), batch_before);
}

TEST_F(Args, ManySpecificationsHaveNoLimitOnTheHost) {
    // A limit of 0 means that the table has no fixed size; with a fixed one the test cannot hold.
    if (TARGET_SPEC_LIMIT) GTEST_SKIP() << "the DOS table holds 20 entries";
    for (int i = 0; i < 5000; ++i) parse_argument(("f" + std::to_string(i)).c_str());
    ASSERT_EQ(5000u, target_spec_count);
    EXPECT_STREQ("f4999", target_specs[4999]);
}

TEST_F(Args, EnvironmentNameComesFromTheProgramPath) {
    // Directories and the last extension are dropped and the rest is put in upper case. Only the
    // last dot counts, so a.b.c gives A.B, and an empty path gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\UTIL\\ZAVL.EXE", "ZAVL"}, {"C:\\UTIL\\LS.EXE", "LS"}, {"/usr/bin/ls", "LS"},
        {"build/zavl", "ZAVL"},         {"zavl", "ZAVL"},           {"a.b.c", "A.B"},
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        char buf[PATH_CAP];
        env_name_from_path(path, buf, sizeof buf);
        EXPECT_STREQ(name, buf) << path;
    }
}

// The name in the program's messages is the same, as it was written.
TEST_F(Args, ProgramNameComesFromTheProgramPath) {
    // The same cuts, but the letters keep their case.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\UTIL\\ZAVL.EXE", "ZAVL"}, {"/usr/bin/ls", "ls"}, {"build/zavl", "zavl"},
        {"./Zavl", "Zavl"},            {"", ""},
    };
    for (const auto& [path, name] : cases) {
        char buf[PATH_CAP];
        program_name_from_path(path, buf, sizeof buf);
        EXPECT_STREQ(name, buf) << path;
    }
}

TEST_F(Args, EnvironmentValueIsParsedLikeACommandLine) {
    // The name must match what the path below yields: /opt/zavltest gives ZAVLTEST.
    setenv("ZAVLTEST", "-u !*.tmp \"a b.c\" [pre", 1);
    parse_environment("/opt/zavltest");
    // Removed at once, so that no later test finds the variable.
    unsetenv("ZAVLTEST");
    EXPECT_EQ(1, settings.ucase);
    EXPECT_EQ((std::vector<std::string>{".tmp"}), exclusions());
    EXPECT_EQ((std::vector<std::string>{"a b.c"}), specs());
    EXPECT_STREQ("pre", batch_before);
}

}  // namespace

namespace {

// ESC is 1Bh, and 1Bh ^ 40h is 5Bh, so one byte of the value becomes two in the text. The reset
// calls are needed here because this suite does not use the Args fixture.
TEST(EnvironmentInput, ControlBytesOfTheValueTravelEscaped) {
    reset_core_state();
    setenv("ZAVLTEST", "[a\x1b[31m", 1);
    parse_environment("zavltest");
    unsetenv("ZAVLTEST");
    EXPECT_STREQ("a\xC0\x5B[31m", batch_before);   // ESC as the escape byte and ESC ^ 0x40
    reset_core_state();
}

// The text ends at its first carriage return, as a command tail does; the escaping of the
// other control bytes must not hide it.
TEST(EnvironmentInput, ACarriageReturnEndsTheText) {
    reset_core_state();
    // Only -1 lies before the carriage return. Had the rest been read, batch_mode would be set and
    // x.txt would be a specification.
    setenv("ZAVLTEST", "-1\r-b x.txt", 1);
    parse_environment("zavltest");
    unsetenv("ZAVLTEST");
    EXPECT_EQ(FORMAT_ONE_COLUMN, settings.format);
    EXPECT_EQ(0, settings.batch_mode);
    EXPECT_EQ(0u, target_spec_count);
    reset_core_state();
}

}  // namespace
