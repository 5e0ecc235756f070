// Keys of the host terminal: the bytes a terminal sends for keys become PC key codes, and
// the cursor report is taken out of the input while typed-ahead keys stay. Standard
// input is a pseudo-terminal made here; the test writes to its other side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "console/console.h"
#include "console/terminal_host.h"

namespace {

class TerminalKeys : public ::testing::Test {
protected:
    static int master;   // the side the test types on
    static void SetUpTestSuite() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(0, grantpt(master));
        ASSERT_EQ(0, unlockpt(master));
        int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        // Bytes typed before the program reads them must arrive as they are: no line
        // editing (DEL would erase) and no echo on the side the test reads.
        termios mode{};
        ASSERT_EQ(0, tcgetattr(slave, &mode));
        cfmakeraw(&mode);
        ASSERT_EQ(0, tcsetattr(slave, TCSANOW, &mode));
        ASSERT_EQ(0, dup2(slave, 0));
        close(slave);
        ASSERT_EQ(0, terminal_key_fd());
    }
    static void type(const std::string& bytes) {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(master, bytes.data(), bytes.size()));
    }
};

int TerminalKeys::master = -1;

TEST_F(TerminalKeys, SequencesBecomePcKeyCodes) {
    struct key_case {
        const char* bytes;
        uint16_t code;
    } const cases[] = {
        {"\r", 0x1C0D},       {"a", 0x1E61},        {"A", 0x1E41},        {" ", 0x3920},
        {"1", 0x0231},        {"\x7f", 0x0E08},     {"\t", 0x0F09},       {"\x01", 0x1E01},
        {"\x1b[A", 0x4800},   {"\x1b[B", 0x5000},   {"\x1b[C", 0x4D00},   {"\x1b[D", 0x4B00},
        {"\x1bOA", 0x4800},   {"\x1b[H", 0x4700},   {"\x1b[F", 0x4F00},   {"\x1b[1;5A", 0x4800},
        {"\x1bOP", 0x3B00},   {"\x1bOS", 0x3E00},   {"\x1b[15~", 0x3F00}, {"\x1b[21~", 0x4400},
        {"\x1b[24~", 0x8600}, {"\x1b[5~", 0x4900},  {"\x1b[6~", 0x5100},  {"\x1b[3~", 0x5300},
        {"\x1b[[A", 0x3B00},  {"\x1bx", 0x2D00},    {"\xC3\xA9", 0x0000}, {"\x1b[99~", 0x0000},
    };
    for (const key_case& c : cases) {
        type(c.bytes);
        EXPECT_EQ(c.code, console_read_key()) << "bytes " << ::testing::PrintToString(std::string(c.bytes));
    }
}

TEST_F(TerminalKeys, EscapeAloneAndEscapeTwice) {
    type("\x1b");
    EXPECT_EQ(KEY_ESCAPE, console_read_key());
    type("\x1b\x1b");
    EXPECT_EQ(KEY_ESCAPE, console_read_key());
    EXPECT_EQ(KEY_ESCAPE, console_read_key());
}

TEST_F(TerminalKeys, TypedAheadKeysComeFirstOnePerCall) {
    type("ab\x1b[Bc");
    EXPECT_EQ(0x1E61, console_read_key());
    EXPECT_EQ(0x3062, console_read_key());
    EXPECT_EQ(0x5000, console_read_key());
    EXPECT_EQ(0x2E63, console_read_key());
}

TEST_F(TerminalKeys, CursorReportIsTakenOutAndTypedKeysStay) {
    // The query goes to standard output: here the same pseudo-terminal, answered by a
    // thread that plays the terminal, after a key typed before the answer.
    int saved = dup(1);
    ASSERT_EQ(1, dup2(0, 1));
    std::thread terminal([] {
        std::string seen;
        char c;
        while (seen.find("\x1b[6n") == std::string::npos && read(master, &c, 1) == 1) seen += c;
        type("q\x1b[12;34R");
    });
    unsigned col = 99, row = 99;
    bool answered = terminal_query_cursor(&col, &row);
    terminal.join();
    dup2(saved, 1);
    close(saved);
    ASSERT_TRUE(answered);
    EXPECT_EQ(33u, col);
    EXPECT_EQ(11u, row);
    EXPECT_EQ(0x1071, console_read_key());   // the 'q' typed before the answer
}

}  // namespace
