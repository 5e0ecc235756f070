// The console on a real terminal: the program and the output driver run inside tmux,
// and the screen is read back with its colours. Expected colours follow the PC to ANSI
// mapping: PC blue 1 is ANSI blue 4, PC cyan 3 is ANSI cyan 6, PC red 4 is ANSI red 1,
// PC brown 6 is ANSI yellow 3, bright colours 8-15 are the bright ANSI colours, and
// foreground 7 / background 0 are the terminal's own colours.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/terminal_support.h"

namespace {

const std::string prompt = "Press any key to continue (or ESC to exit)";
const std::string cooked = "[tty icanon echo ]";

// A process whose parent is parent, from /proc; 0 when there is none.
pid_t child_of(pid_t parent) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = e2e::read_file(entry.path() / "stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            return std::stoi(name);
    }
    return 0;
}

// The rows of the pane's terminal as the program sees them (tmux may resize the
// pseudo-terminal a little after it reports the pane's new size).
int tty_rows(const term::session& s) {
    int fd = open(s.pane_format("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY);
    if (fd < 0) return -1;
    winsize ws{};
    int rows = ioctl(fd, TIOCGWINSZ, &ws) == 0 ? ws.ws_row : -1;
    close(fd);
    return rows;
}

std::string repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

class Terminal : public ::testing::Test {
protected:
    e2e::temp_dir home;
    // The output driver on an 80 x rows terminal, with the exit report after it.
    std::string driver(const std::vector<std::string>& args, const std::string& before = "") {
        std::vector<std::string> argv = {OUTPUT_DRIVER};
        argv.insert(argv.end(), args.begin(), args.end());
        return before + term::command_then_report(term::command(argv, environment()));
    }
    std::string program(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {ZAVL_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        return "cd " + home.path() + "; " + term::command_then_report(term::command(argv, environment()));
    }
    std::map<std::string, std::string> environment() {
        return {{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path() + "/config"}};
    }
    // The state a terminal must be left in: auto-wrap on, cursor visible, cooked input.
    static void expect_restored(const term::session& s) {
        EXPECT_EQ("1", s.pane_format("#{wrap_flag}"));
        EXPECT_EQ("1", s.pane_format("#{cursor_flag}"));
        EXPECT_NE(std::string::npos, s.capture_text().find(cooked)) << s.capture_text();
        // The shell's own text after the program is in the terminal's colours.
        term::screen screen = s.capture();
        int row = screen.find_row("[exit ");
        ASSERT_GE(row, 0);
        std::string before = screen.row_text(static_cast<size_t>(row));
        size_t col = 0;
        for (size_t i = 0; i < before.find("[exit "); ++i) col += (before[i] & 0xC0) != 0x80;
        EXPECT_EQ(term::DEFAULT, screen.at(col, static_cast<size_t>(row)).fg);
        EXPECT_EQ(term::DEFAULT, screen.at(col, static_cast<size_t>(row)).bg);
    }
};

TEST_F(Terminal, ProgramTitleOnBlueAtColumn28) {
    term::session s(80, 25, program({"-p"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    term::screen screen = s.capture();
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
    EXPECT_EQ(term::DEFAULT, screen.at(27, 0).bg);
    for (size_t col : {28u, 29u, 40u, 51u}) {
        EXPECT_EQ(term::BLUE, screen.at(col, 0).bg) << col;
        EXPECT_EQ(term::CYAN, screen.at(col, 0).fg) << col;
    }
    EXPECT_EQ(term::DEFAULT, screen.at(52, 0).bg);
    expect_restored(s);
}

TEST_F(Terminal, ColoursOfTexts) {
    term::session s(80, 25, driver({"-p", "@1E:yb", "@4F:wr", "@07:df", "@0C:lr", "@8F:gb", "@70:bg", "@06:br", "/"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    ASSERT_EQ("ybwrdflrgbbgbr", screen.row_text(1));
    struct colour_case {
        size_t col;
        int fg, bg;
    } const cases[] = {
        {0, term::BRIGHT_YELLOW, term::BLUE}, {2, term::BRIGHT_WHITE, term::RED},
        {4, term::DEFAULT, term::DEFAULT},    {6, term::BRIGHT_RED, term::DEFAULT},
        {8, term::BRIGHT_WHITE, term::BRIGHT_BLACK}, {10, term::BLACK, term::WHITE},
        {12, term::YELLOW, term::DEFAULT},
    };
    for (const colour_case& c : cases) {
        EXPECT_EQ(c.fg, screen.at(c.col, 1).fg) << c.col;
        EXPECT_EQ(c.bg, screen.at(c.col, 1).bg) << c.col;
        EXPECT_EQ(c.fg, screen.at(c.col + 1, 1).fg) << c.col;
    }
    expect_restored(s);
}

TEST_F(Terminal, FullScreenPauseAfter24CountedLines) {
    term::session s(80, 25, driver({"60"}));
    ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
    for (int i = 1; i <= 23; ++i) EXPECT_EQ("line " + std::to_string(i), screen.row_text(static_cast<size_t>(i)));
    EXPECT_EQ(prompt, screen.row_text(24));
    EXPECT_EQ(term::GREEN, screen.at(0, 24).fg);
    EXPECT_EQ(std::to_string(prompt.size()) + ",24", s.pane_format("#{cursor_x},#{cursor_y}"));
    EXPECT_EQ("1", s.pane_format("#{cursor_flag}"));
    // A key continues: the prompt is erased and the listing goes on from its line.
    s.send_keys({"Space"});
    ASSERT_TRUE(s.wait_for("line 46")) << s.capture_text();
    ASSERT_TRUE(s.wait_for(prompt));
    screen = s.capture();
    EXPECT_EQ("line 23", screen.row_text(0));
    for (int i = 1; i <= 23; ++i) EXPECT_EQ("line " + std::to_string(23 + i), screen.row_text(static_cast<size_t>(i)));
    EXPECT_EQ(prompt, screen.row_text(24));
    s.send_keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    EXPECT_EQ(std::string::npos, s.capture_text().find(prompt));
    EXPECT_NE(std::string::npos, s.capture_text().find("line 60"));
    expect_restored(s);
}

TEST_F(Terminal, EscapeEndsWithCodeZeroAndNoFooter) {
    term::session s(80, 25, driver({"60", "@02:FOOTER", "/"}));
    ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
    s.send_keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    std::string text = s.capture_text();
    EXPECT_EQ(std::string::npos, text.find("line 24"));
    EXPECT_EQ(std::string::npos, text.find("FOOTER"));
    expect_restored(s);
}

// The program itself: a listing longer than the screen stops at the prompt; Escape ends
// it with exit code 0 before the footer, any other key lets it run to the footer.
TEST_F(Terminal, ProgramListingPausesAndEscapeLeavesOutTheFooter) {
    std::string folder = home / "many";
    for (int i = 0; i < 150; ++i) e2e::make_file(folder + "/file" + std::to_string(1000 + i) + ".txt", 10);
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', folder, "MANY", 4096, 1000000000, 500000000);
    for (const char* key : {"Escape", "Enter"}) {
        std::string line = "cd " + home.path() + "; " + term::command({ZAVL_BINARY, "-1", "T:\\*.*"}, env);
        term::session s(80, 25, term::command_then_report(line));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        term::screen screen = s.capture();
        EXPECT_EQ(prompt, screen.row_text(24));
        EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
        s.send_keys({key});
        // Every further prompt gets Enter too, until the report after the program shows.
        for (int prompts = 0; std::string(key) == "Enter" && prompts < 20; ++prompts) {
            std::string shown;
            ASSERT_TRUE(s.wait_until([&] {
                shown = s.capture_text();
                term::screen now = s.capture();
                return shown.find("[tty ") != std::string::npos || now.row_text(24) == prompt;
            }));
            if (shown.find("[tty ") != std::string::npos) break;
            std::string before = s.capture_text();
            s.send_keys({"Enter"});
            ASSERT_TRUE(s.wait_until([&] { return s.capture_text() != before; }));
        }
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << key << "\n" << s.capture_text();
        EXPECT_EQ(0, code) << key;
        bool footer = s.capture_text().find("files totalling") != std::string::npos;
        EXPECT_EQ(std::string(key) == "Enter", footer) << key << "\n" << s.capture_text();
        expect_restored(s);
    }
}

TEST_F(Terminal, ArrowAndFunctionKeysContinueLikeAnyKey) {
    term::session s(80, 25, driver({"100"}));   // prompts after lines 23, 46, 69 and 92
    for (const char* key : {"Up", "F1", "PageDown", "a"}) {
        ASSERT_TRUE(s.wait_for(prompt)) << key << "\n" << s.capture_text();
        std::string before = s.capture_text();
        s.send_keys({key});
        ASSERT_TRUE(s.wait_until([&] { return s.capture_text() != before; })) << key;
    }
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, s.capture_text().find("line 100"));
}

TEST_F(Terminal, KeysTypedAheadAnswerThePromptsInOrder) {
    // The driver starts only once the keys wait in the terminal's input.
    std::string marker = home / "typed";
    term::session s(80, 25, driver({"60"}, "while [ ! -e " + marker + " ]; do sleep 0.02; done; "));
    s.send_keys({"a", "Escape"});
    e2e::make_file(marker, 0);
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    std::string text = s.capture_text();
    EXPECT_NE(std::string::npos, text.find("line 46\n[exit 0]")) << text;   // 'a' answered the first,
    EXPECT_EQ(std::string::npos, text.find("line 47"));                     // Escape the second
    expect_restored(s);
}

TEST_F(Terminal, CtrlCAtThePromptRestoresTheTerminal) {
    term::session s(80, 25, driver({"60"}));
    ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
    EXPECT_EQ("0", s.pane_format("#{wrap_flag}"));   // auto-wrap is off while drawing
    s.send_keys({"C-c"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(130, code);   // ended by SIGINT
    expect_restored(s);
}

// Every signal whose default action ends the program: a kill, a hang-up, an alarm (timers,
// timeout -s ALRM), a CPU limit (ulimit -t), a user signal.
TEST_F(Terminal, TerminationSignalsRestoreTheTerminal) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        term::session s(80, 25, driver({"60"}));
        ASSERT_TRUE(s.wait_for(prompt)) << signal_number << "\n" << s.capture_text();
        EXPECT_EQ("0", s.pane_format("#{wrap_flag}"));
        // The pane's shell runs the driver as its child.
        pid_t shell = std::stoi(s.pane_format("#{pane_pid}"));
        pid_t child = child_of(shell);
        ASSERT_GT(child, 0);
        ASSERT_EQ(0, kill(child, signal_number));
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << signal_number << "\n" << s.capture_text();
        EXPECT_EQ(128 + signal_number, code) << signal_number;   // ended by the signal itself
        expect_restored(s);
    }
}

// A job started in the background (&, by a shell with job control) never takes the
// terminal's input from the shell: it draws and ends on its own, and one that waits at its
// prompt ends on a termination signal, instead of stopping for the terminal (SIGTTOU) at
// the start or again in the handler that ends it.
TEST_F(Terminal, ABackgroundJobNeitherStopsNorOutlivesItsSignal) {
    auto in_background = [&](const std::vector<std::string>& args) {
        std::vector<std::string> argv = {OUTPUT_DRIVER};
        argv.insert(argv.end(), args.begin(), args.end());
        return term::command_then_report("set -m; " + term::command(argv, environment()) + " & wait $!");
    };
    {
        term::session s(80, 25, in_background({"10"}));
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(0, code);
        EXPECT_NE(std::string::npos, s.capture_text().find("line 10\n")) << s.capture_text();
        expect_restored(s);
    }
    {
        term::session s(80, 25, in_background({"60"}));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        pid_t child = child_of(std::stoi(s.pane_format("#{pane_pid}")));
        ASSERT_GT(child, 0);
        ASSERT_EQ(0, kill(child, SIGTERM));
        // As a shell's kill does for a stopped job; a job that has ended on the first signal
        // (and been waited for) is no longer there to take it.
        ASSERT_TRUE(kill(child, SIGCONT) == 0 || errno == ESRCH) << std::strerror(errno);
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(143, code);
        expect_restored(s);
    }
}

// Escape at the prompt: the prompt's line is closed before the end (erased in colour, ended
// in plain text), so that the shell's next line starts at its first column.
TEST_F(Terminal, EscapeAtThePromptLeavesTheShellAClearLine) {
    for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"-k"}}) {
        std::vector<std::string> args = mode;
        args.push_back("60");
        term::session s(80, 25, driver(args));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        s.send_keys({"Escape"});
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(0, code);
        term::screen screen = s.capture();
        int row = screen.find_row("[exit 0]");
        ASSERT_GT(row, 0);
        EXPECT_EQ(0u, screen.row_text(static_cast<size_t>(row)).find("[exit 0]")) << s.capture_text();
        EXPECT_EQ(mode.empty() ? "line 23" : prompt, screen.row_text(static_cast<size_t>(row - 1)));
        expect_restored(s);
    }
}

// Suspended at the prompt (Ctrl-Z), the program leaves the terminal to the shell, which
// writes on it; resumed, it shows its prompt again and waits for the key as before.
TEST_F(Terminal, TheResumedPromptIsShownAgain) {
    for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"-k"}}) {
        std::vector<std::string> args = mode;
        args.push_back("30");
        term::session s(80, 25, driver(args));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        pid_t child = child_of(std::stoi(s.pane_format("#{pane_pid}")));
        ASSERT_GT(child, 0);
        ASSERT_EQ(0, kill(child, SIGTSTP));
        ASSERT_TRUE(s.wait_until([&] { return s.pane_format("#{cursor_flag}") == "1"; }));
        // What a shell writes meanwhile: the job's stop, a command, the resumption.
        int tty = open(s.pane_format("#{pane_tty}").c_str(), O_WRONLY | O_NOCTTY);
        ASSERT_GE(tty, 0);
        const char shell_text[] = "\r\n[1]+  Stopped\r\n$ fg\r\ndriver\r\n";
        ASSERT_EQ(static_cast<ssize_t>(sizeof shell_text - 1), write(tty, shell_text, sizeof shell_text - 1));
        close(tty);
        ASSERT_TRUE(s.wait_for("driver\n"));
        ASSERT_EQ(0, kill(child, SIGCONT));
        ASSERT_TRUE(s.wait_for("driver\n" + prompt)) << mode.size() << "\n" << s.capture_text();
        term::screen screen = s.capture();
        int row = screen.find_row(prompt);
        if (mode.empty()) EXPECT_EQ(term::GREEN, screen.at(0, static_cast<size_t>(row)).fg);
        s.send_keys({"Enter"});
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(0, code);
        EXPECT_NE(std::string::npos, s.capture_text().find("line 30"));
        expect_restored(s);
    }
}

// A cursor report that comes after the wait (a slow link) is taken out of the input before
// the program ends: the shell after it reads nothing.
TEST_F(Terminal, ALateCursorReportNeverReachesTheShell) {
    std::string folder = home / "few";
    e2e::make_file(folder + "/a.txt", 1);
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', folder, "FEW", 4096, 1000000000, 500000000);
    std::string line = term::command({SLOW_TERMINAL, "400", ZAVL_BINARY, "-1", "T:\\*.*"}, env);
    term::session s(80, 25, term::command_then_report(line));
    ASSERT_TRUE(s.wait_for("[leftover ")) << s.capture_text();
    std::string text = s.capture_text();
    EXPECT_NE(std::string::npos, text.find("[exit 0]\n[leftover ]")) << text;
    EXPECT_NE(std::string::npos, text.find("a.txt"));
}

// The screen size comes from the terminal's window: 30 rows prompt after 28 lines.
TEST_F(Terminal, PauseFollowsTheWindowSize) {
    term::session s(100, 30, driver({"60"}));
    ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
    EXPECT_EQ("line 28", screen.row_text(28));
    EXPECT_EQ(prompt, screen.row_text(29));
    s.send_keys({"Escape"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code));
    EXPECT_EQ(0, code);
}

// A window resized while the prompt waits gives the next page the new rows: 15 rows
// prompt after 13 more lines, 30 rows after 28; in colour and in plain text alike.
TEST_F(Terminal, PauseFollowsAResizedWindow) {
    for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"-k"}}) {
        std::vector<std::string> args = mode;
        args.push_back("100");
        term::session s(80, 25, driver(args));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        EXPECT_NE(std::string::npos, s.capture_text().find("line 23\n" + prompt));
        struct page {
            int rows;
            int last_line;   // the line the next prompt follows
        } const pages[] = {{15, 36}, {30, 64}};
        for (const page& p : pages) {
            s.tmux({"resize-window", "-t", "t", "-x", "80", "-y", std::to_string(p.rows)});
            ASSERT_TRUE(s.wait_until([&] { return tty_rows(s) == p.rows; })) << tty_rows(s);
            s.send_keys({"Enter"});
            std::string last = "line " + std::to_string(p.last_line);
            ASSERT_TRUE(s.wait_for(last + "\n" + prompt)) << mode.size() << " " << p.rows << "\n" << s.capture_text();
            EXPECT_EQ(std::string::npos, s.capture_text().find("line " + std::to_string(p.last_line + 1)));
            term::screen screen = s.capture();
            EXPECT_EQ(prompt, screen.row_text(static_cast<size_t>(p.rows - 1))) << s.capture_text();
        }
        s.send_keys({"Escape"});
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(0, code);
    }
}

// Wide characters take two cells, so what follows them stays in its column.
TEST_F(Terminal, WideCharactersKeepTheColumns) {
    term::session s(80, 25, driver({"-p", "@07:\u6F22\u5B57|", "/", "@07:abcd|", "/", "@07:" + repeat("\u6F22", 45), "/"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ("|", screen.at(4, 1).ch);
    EXPECT_EQ("|", screen.at(4, 2).ch);
    EXPECT_EQ(repeat("\u6F22", 40), screen.row_text(3));   // 40 fill the 80 columns
}

TEST_F(Terminal, CursorHidesWhileOutsideTheScreen) {
    term::session s(80, 25, driver({"-p", "@07:in", "?", "@07:" + repeat("x", 78), "?", "/", "@07:back", "?"}));
    ASSERT_TRUE(s.wait_for("in")) << s.capture_text();
    ASSERT_TRUE(s.wait_until([&] { return s.pane_format("#{cursor_x},#{cursor_y}") == "2,1"; }));
    EXPECT_EQ("1", s.pane_format("#{cursor_flag}"));
    s.send_keys({"a"});
    ASSERT_TRUE(s.wait_for(repeat("x", 78))) << s.capture_text();
    ASSERT_TRUE(s.wait_until([&] { return s.pane_format("#{cursor_flag}") == "0"; }));
    s.send_keys({"a"});
    ASSERT_TRUE(s.wait_for("back")) << s.capture_text();
    ASSERT_TRUE(s.wait_until([&] { return s.pane_format("#{cursor_flag}") == "1"; }));
    EXPECT_EQ("4,2", s.pane_format("#{cursor_x},#{cursor_y}"));
    s.send_keys({"a"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    expect_restored(s);
}

// Fault: a tree about 2,000 levels deep ended with SIGSEGV under a small stack and left the
// terminal with auto-wrap off and colours set. Drawn in colour under a 128 KiB stack, it
// ends normally with the footer on the screen and the terminal as it was.
TEST_F(Terminal, DeepTreeUnderASmallStackEndsNormally) {
    std::string drive = home / "drive";
    e2e::make_dir(drive);
    e2e::make_chain(drive, 2000);
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "DEEP", 4096, 1073741824ull, 536870912ull);
    std::string line = term::command({ZAVL_BINARY, "-pd", "T:\\"}, env);
    term::session s(80, 25, "ulimit -s 128; cd " + home.path() + "; " + term::command_then_report(line));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code, 60000)) << s.capture_text();
    EXPECT_EQ(0, code);
    EXPECT_GE(s.capture().find_row("Total disk space = 1,073,741,824 bytes"), 0) << s.capture_text();
    expect_restored(s);
}

// Fault: the tree's reports of unreadable folders went to standard error beside the colour
// drawing, so 62 of them pushed the title off, the prompt landed on the root line and the
// shell's prompt overwrote the footer. They are lines of the output now: the first page is
// the title, the first 23 reports and the prompt; the last page ends with the table as the
// plain output has it.
TEST_F(Terminal, UnreadableFoldersInAColourTreeKeepTheScreenWhole) {
    const char setpriv[] = "/usr/bin/setpriv";   // runs the program as "nobody" under root
    std::vector<std::string> as_user;
    if (geteuid() == 0) {
        if (access(setpriv, X_OK) != 0) GTEST_SKIP() << "running as root without " << setpriv;
        as_user = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        e2e::make_dir(home / "config");
        for (const std::string& folder : {home.path(), home / "config"}) {
            ASSERT_EQ(0, chmod(folder.c_str(), 0777));
        }
    }
    std::string drive = home / "drive";
    const int unreadable = 62;
    for (int i = 0; i < unreadable; ++i) {
        std::string name = drive + "/locked" + std::to_string(10 + i);
        e2e::make_dir(name);
        ASSERT_EQ(0, chmod(name.c_str(), 0));
    }
    e2e::make_dir(drive + "/open");
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "LOCKS", 4096, 1073741824ull, 536870912ull);
    auto session_line = [&](const std::string& switches) {
        std::vector<std::string> argv = as_user;
        argv.insert(argv.end(), {ZAVL_BINARY, switches, "T:\\"});
        return "cd " + home.path() + "; " + term::command_then_report(term::command(argv, env));
    };
    {
        term::session s(80, 25, session_line("-d"));
        ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
        term::screen screen = s.capture();
        EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
        std::set<std::string> reported;   // the folders come in the order the folder lists them
        for (size_t row = 1; row <= 23; ++row) {
            std::string text = screen.row_text(row);
            EXPECT_EQ(0u, text.rfind("FindFirst: T:\\locked", 0)) << row << ": " << text;
            EXPECT_EQ(41u, text.size()) << row << ": " << text;
            EXPECT_NE(std::string::npos, text.find(": Permission denied")) << row << ": " << text;
            reported.insert(text);
        }
        EXPECT_EQ(23u, reported.size());
        EXPECT_EQ(prompt, screen.row_text(24));
        s.send_keys({"Escape"});
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        expect_restored(s);
    }
    // The same table in plain output, to compare the end of the colour screen with.
    std::string plain_file = home / "plain.txt";
    std::vector<std::string> argv = as_user;
    argv.insert(argv.end(), {ZAVL_BINARY, "-kpd", "T:\\"});
    term::session plain(80, 25, term::command(argv, env) + " > " + plain_file + " 2>/dev/null; echo done; sleep 1000");
    ASSERT_TRUE(plain.wait_for("done")) << plain.capture_text();
    std::vector<std::string> table = e2e::lines_of(e2e::read_file(plain_file));
    ASSERT_GT(table.size(), 24u);
    term::session s(80, 25, session_line("-pd"));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(2, code);
    term::screen screen = s.capture();
    int exit_row = screen.find_row("[exit ");
    ASSERT_GE(exit_row, 20) << s.capture_text();
    for (int row = 0; row < exit_row; ++row) {
        EXPECT_EQ(table[table.size() - static_cast<size_t>(exit_row - row)], screen.row_text(static_cast<size_t>(row)))
            << "row " << row << "\n" << s.capture_text();
    }
    expect_restored(s);
}

// Standard error sent elsewhere than the screen gets the tree's reports, the screen none of
// them, in colour as in plain output.
TEST_F(Terminal, ReportsOfAColourTreeFollowRedirectedStandardError) {
    std::vector<std::string> as_user;
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "running as root without setpriv";
        as_user = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        e2e::make_dir(home / "config");
        for (const std::string& folder : {home.path(), home / "config"}) ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    }
    std::string drive = home / "drive";
    for (const char* name : {"/locked1", "/locked2"}) {
        e2e::make_dir(drive + name);
        ASSERT_EQ(0, chmod((drive + name).c_str(), 0));
    }
    e2e::make_file(drive + "/open/a.txt", 10);
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "LOCKS", 4096, 1073741824ull, 536870912ull);
    const std::string reports = home / "reports.txt";
    for (const char* switches : {"-d", "-kd"}) {
        std::vector<std::string> argv = as_user;
        argv.insert(argv.end(), {ZAVL_BINARY, switches, "T:\\"});
        std::string line = "cd " + home.path() + "; " + term::command_then_report(term::command(argv, env) + " 2> " + reports);
        term::session s(80, 25, line);
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        EXPECT_EQ(2, code);
        EXPECT_EQ(std::string::npos, s.capture_text().find("FindFirst")) << switches << "\n" << s.capture_text();
        std::vector<std::string> lines = e2e::lines_of(e2e::read_file(reports));
        std::sort(lines.begin(), lines.end());   // in the order the folder lists them
        EXPECT_EQ((std::vector<std::string>{"FindFirst: T:\\locked1: Permission denied",
                                            "FindFirst: T:\\locked2: Permission denied"}),
                  lines)
            << switches;
        expect_restored(s);
    }
}

// A long scan shows a status line where the output will go (the folders and files found so
// far and the folder being read) and erases it before the output: the finished screen is
// the plain output line for line. ZAVL_TEST_SCAN_DELAY_MS (answered by the tests' own build of
// the program, zavl_slow_scan)
// slows every entry and every search, so a small tree scans for seconds.
class StatusLine : public Terminal {
protected:
    void SetUp() override {
        drive = home / "drive";
        // Names long enough that the line is wider than the heading drawn over it.
        for (int i = 0; i < 5; ++i) {
            std::string folder = drive + "/folder-named-so-that-the-status-line-is-wider-than-the-heading-drawn-over-it-" + std::to_string(i);
            for (int f = 0; f < 3; ++f) e2e::make_file(folder + "/f" + std::to_string(f), 100);
        }
    }
    std::map<std::string, std::string> slow_environment() {
        std::map<std::string, std::string> env = environment();
        env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "SLOW", 4096, 1073741824ull, 536870912ull);
        env["ZAVL_TEST_SCAN_DELAY_MS"] = "80";
        return env;
    }
    // The program's plain output of args, for the screen to match.
    std::vector<std::string> plain_lines(std::vector<std::string> args) {
        std::map<std::string, std::string> env = slow_environment();
        env.erase("ZAVL_TEST_SCAN_DELAY_MS");
        args.insert(args.begin(), ZAVL_BINARY);
        std::string file = home / "plain.txt";
        term::session plain(80, 25, "cd " + home.path() + "; " + term::command(args, env) + " > " + file + "; echo done; sleep 1000");
        EXPECT_TRUE(plain.wait_for("done")) << plain.capture_text();
        return e2e::lines_of(e2e::read_file(file));
    }
    void expect_line_then_output(const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> argv = {ZAVL_SLOW_SCAN_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        // Wider than the table: an output line drawn over the status line covers only part of it.
        term::session s(120, 25, "cd " + home.path() + "; " + term::command_then_report(term::command(argv, slow_environment())));
        ASSERT_TRUE(s.wait_for(" files: " + folder)) << s.capture_text();
        term::screen during = s.capture();
        int row = during.find_row(" files: ");
        EXPECT_EQ(1, row) << s.capture_text();   // below the title, where the output goes
        std::string text = during.row_text(static_cast<size_t>(row));
        EXPECT_NE(std::string::npos, text.find(" folder")) << text;
        EXPECT_TRUE(text[0] >= '0' && text[0] <= '9') << text;
        EXPECT_EQ(term::DEFAULT, during.at(0, static_cast<size_t>(row)).fg);
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code, 60000)) << s.capture_text();
        EXPECT_EQ(0, code);
        term::screen after = s.capture();
        std::vector<std::string> want = plain_lines(args);
        int exit_row = after.find_row("[exit ");
        ASSERT_EQ(static_cast<int>(want.size()), exit_row) << s.capture_text();
        // The title stands in its own place on a terminal; every other row is the plain line.
        EXPECT_NE(std::string::npos, after.row_text(0).find("ZAVL.EXE - Version")) << s.capture_text();
        for (int r = 1; r < exit_row; ++r) {
            std::string line = want[static_cast<size_t>(r)];
            line.erase(line.find_last_not_of(' ') + 1);
            EXPECT_EQ(line, after.row_text(static_cast<size_t>(r))) << "row " << r;
        }
        expect_restored(s);
    }
    std::string drive;
};

TEST_F(StatusLine, ColourTreeShowsItWhileScanningAndErasesIt) {
    expect_line_then_output({"-pd", "T:\\"}, "T:\\folder-named-so");
}

TEST_F(StatusLine, PlainListingOfAFolderShowsItAndErasesIt) {
    std::string many = "many-files-in-a-folder-whose-name-makes-the-status-line-wider-than-the-listing";
    for (int f = 0; f < 30; ++f) e2e::make_file(drive + "/" + many + "/file" + std::to_string(f), 1);
    expect_line_then_output({"-kp", "T:\\" + many}, "T:\\many-files");
}

TEST_F(StatusLine, CtrlCLeavesNoLineBehind) {
    std::vector<std::string> argv = {ZAVL_SLOW_SCAN_BINARY, "-pd", "T:\\"};
    term::session s(120, 25, "cd " + home.path() + "; " + term::command_then_report(term::command(argv, slow_environment())));
    ASSERT_TRUE(s.wait_for(" files: T:\\")) << s.capture_text();
    s.send_keys({"C-c"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code, 60000)) << s.capture_text();
    EXPECT_EQ(130, code);
    EXPECT_EQ(std::string::npos, s.capture_text().find(" files: ")) << s.capture_text();
    expect_restored(s);
}

TEST_F(StatusLine, NeverReachesAFile) {
    std::string file = home / "out.txt";
    std::vector<std::string> argv = {ZAVL_SLOW_SCAN_BINARY, "-pd", "T:\\"};
    term::session s(80, 25, "cd " + home.path() + "; " + term::command(argv, slow_environment()) + " > " + file +
                                "; echo \"[exit $?]\"; sleep 1000");
    ASSERT_TRUE(s.wait_for("[exit 0]", 60000)) << s.capture_text();
    std::string out = e2e::read_file(file);
    EXPECT_EQ(std::string::npos, out.find(" files: ")) << out;
    EXPECT_EQ(std::string::npos, out.find('\x1b')) << out;
    EXPECT_EQ(std::string::npos, s.capture_text().find(" files: ")) << s.capture_text();
}

TEST_F(Terminal, NoWrapAtTheRightEdge) {
    term::session s(80, 25, driver({"-p", "@07:" + repeat("x", 100), "/", "@07:next", "/"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ(repeat("x", 80), screen.row_text(1));
    EXPECT_EQ("next", screen.row_text(2));
    expect_restored(s);
}

TEST_F(Terminal, ControlBytesAndEscapesInTextsAreShownNotObeyed) {
    term::session s(80, 25, driver({"-p", "@07:a\x01" "b\x1b[31mred\x1b]0;title\x07", "/", "@07:\xC2\x9B" "2J!", "/"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    // BEL is the console's own control: it sounds and draws nothing.
    EXPECT_EQ("a\u2401b\u241b[31mred\u241b]0;title", screen.row_text(1));
    EXPECT_EQ(term::DEFAULT, screen.at(10, 1).fg);
    EXPECT_EQ("\uFFFD2J!", screen.row_text(2));
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
}

TEST_F(Terminal, FrameLinesAreBoxCharacters) {
    term::session s(80, 25, driver({"-p", "#01:CD", "*0E:C4:5", "*0E:B3:300", "/"}));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ(repeat("\u2550", 79), screen.row_text(1));
    EXPECT_EQ(term::BLUE, screen.at(0, 1).fg);
    EXPECT_EQ(term::DEFAULT, screen.at(0, 1).bg);
    EXPECT_EQ(repeat("\u2500", 5) + repeat("\u2502", 44), screen.row_text(2));
    EXPECT_EQ(term::BRIGHT_YELLOW, screen.at(5, 2).fg);
}

TEST_F(Terminal, WithoutClearingTheTitleGoesOnTheCursorsRow) {
    term::session s(80, 25, driver({"-c", "-p", "@02:here", "/"}, "printf 'one\\ntwo\\nthree\\n'; "));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    term::screen screen = s.capture();
    EXPECT_EQ("one", screen.row_text(0));
    EXPECT_EQ("three", screen.row_text(2));
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(3));
    EXPECT_EQ("here", screen.row_text(4));
    EXPECT_EQ(0, screen.find_row("[exit 0]") - 5);
}

TEST_F(Terminal, LinesScrollAtTheBottomWithBlankLines) {
    term::session s(80, 10, driver({"-p", "-c", "@07:first", "/", "30"}, "printf '\\033[10;1H'; "));
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    std::string text = s.capture_text();
    EXPECT_NE(std::string::npos, text.find("line 30\n[exit 0]"));
    // The shell's two report lines scrolled the screen twice more: rows 1 to 6 hold
    // lines 25 to 30, and the last row is the blank one the cursor stands on.
    term::screen screen = s.capture();
    for (size_t row = 1; row <= 6; ++row) EXPECT_EQ("line " + std::to_string(24 + row), screen.row_text(row));
    EXPECT_EQ("", screen.row_text(9));
}

TEST_F(Terminal, PlainPromptOnTheTerminalStaysOnItsOwnLine) {
    term::session s(80, 25, driver({"-k", "30"}));
    ASSERT_TRUE(s.wait_for(prompt)) << s.capture_text();
    EXPECT_EQ("1", s.pane_format("#{wrap_flag}"));   // plain output never turns wrapping off
    s.send_keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    term::screen screen = s.capture();
    int row = screen.find_row(prompt);
    ASSERT_GE(row, 0) << s.capture_text();
    EXPECT_EQ(prompt, screen.row_text(static_cast<size_t>(row)));
    EXPECT_EQ("line 24", screen.row_text(static_cast<size_t>(row + 1)));
    EXPECT_EQ(term::DEFAULT, screen.at(0, static_cast<size_t>(row)).fg);
    expect_restored(s);
}

// Output that is not a terminal never pauses, though a terminal is there to give keys:
// a file and a pipe get the whole listing without a prompt, and nothing waits.
TEST_F(Terminal, RedirectedOutputNeverPausesNorCarriesAPrompt) {
    std::string folder = home / "many";
    for (int i = 0; i < 150; ++i) e2e::make_file(folder + "/file" + std::to_string(1000 + i) + ".txt", 10);
    for (int i = 0; i < 40; ++i) e2e::make_dir(folder + "/dir" + std::to_string(10 + i));
    std::map<std::string, std::string> env = environment();
    env["ZAVL_DRIVES"] = e2e::mapped_drive('T', folder, "MANY", 4096, 1000000000, 500000000);
    std::string file = home / "out.txt";
    struct redirect_case {
        std::vector<std::string> argv;
        std::string redirect;
        const char* last_line;
    } const cases[] = {
        {{ZAVL_BINARY, "-1", "T:\\*.*"}, " > " + file, "files totalling"},
        {{ZAVL_BINARY, "-k1", "T:\\*.*"}, " | cat > " + file, "files totalling"},
        {{ZAVL_BINARY, "-j1", "T:\\*.*"}, " | cat > " + file, "files totalling"},
        {{ZAVL_BINARY, "-d", "T:\\"}, " > " + file, "Total disk space"},
        {{OUTPUT_DRIVER, "-k", "60"}, " > " + file, "line 60"},
        {{OUTPUT_DRIVER, "60"}, " | cat > " + file, "line 60"},
    };
    for (const redirect_case& c : cases) {
        std::string line = "cd " + home.path() + "; " + term::command(c.argv, env) + c.redirect;
        term::session s(80, 25, term::command_then_report(line));
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << c.argv[1] << "\n" << s.capture_text();
        EXPECT_EQ(0, code);
        EXPECT_EQ(std::string::npos, s.capture_text().find(prompt)) << c.argv[1];
        std::string out = e2e::read_file(file);
        EXPECT_EQ(std::string::npos, out.find(prompt)) << c.argv[1];
        EXPECT_EQ(std::string::npos, out.find('\x1b')) << c.argv[1];
        EXPECT_NE(std::string::npos, out.find(c.last_line)) << c.argv[1] << "\n" << out;
        expect_restored(s);
    }
}

TEST_F(Terminal, HelpOnATerminalIsPlainTextUnderATitleAtColumn28) {
    term::session s(80, 60, program({"-?", "-p"}));   // the help screen fits
    int code = -1;
    ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
    EXPECT_EQ(0, code);
    term::screen screen = s.capture();
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", screen.row_text(0));
    EXPECT_EQ(term::DEFAULT, screen.at(30, 0).bg);
    expect_restored(s);
}

// NO_COLOR: a monochrome display, so plain text; the screen is still cleared and the
// title placed. TERM=dumb: no escape sequences at all, the title where the cursor stood.
TEST_F(Terminal, NoColorAndDumbTerminalsGetPlainText) {
    struct adapter_case {
        const char* name;
        const char* value;
        const char* title_row;
    } const cases[] = {
        {"NO_COLOR", "1", "                             ZAVL.EXE - Version 1.93"},
        {"TERM", "dumb", "x ZAVL.EXE - Version 1.93"},   // right after the shell's "x"
    };
    for (const adapter_case& c : cases) {
        std::map<std::string, std::string> env = environment();
        env[c.name] = c.value;
        std::string line = "printf 'x'; " + term::command({OUTPUT_DRIVER, "-p", "@1E:text", "/"}, env);
        term::session s(80, 25, term::command_then_report(line));
        int code = -1;
        ASSERT_TRUE(s.wait_for_exit(&code)) << s.capture_text();
        term::screen screen = s.capture();
        int row = screen.find_row("ZAVL.EXE");
        ASSERT_GE(row, 0) << c.name;
        std::string title = screen.row_text(static_cast<size_t>(row));
        EXPECT_EQ(c.title_row, title) << c.name;
        EXPECT_EQ("text", screen.row_text(static_cast<size_t>(row + 1))) << c.name;
        EXPECT_EQ(term::DEFAULT, screen.at(0, static_cast<size_t>(row + 1)).fg) << c.name;
        EXPECT_EQ(term::DEFAULT, screen.at(0, static_cast<size_t>(row + 1)).bg) << c.name;
    }
}

TEST(TerminalRedirected, HelpIsPlainTextWithoutEscapes) {
    e2e::temp_dir home;
    e2e::run_options options;
    options.args = {"-?"};
    options.env = {{"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path() + "/config"}};
    options.cwd = home.path();
    e2e::run_result result = e2e::run(options);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(0u, result.out.rfind(" ZAVL.EXE - Version 1.93\n", 0));
    EXPECT_EQ(std::string::npos, result.out.find('\x1b'));
}

TEST(TerminalRedirected, DriverWithoutTerminalNeitherDrawsNorWaits) {
    e2e::run_options options;
    options.program = OUTPUT_DRIVER;
    options.args = {"60"};   // colour asked, but standard output is a file: plain, no pause
    e2e::run_result result = e2e::run(options);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ(std::string::npos, result.out.find('\x1b'));
    EXPECT_EQ(0u, result.out.rfind(" ZAVL.EXE - Version 1.93\nline 1\n", 0));
    EXPECT_EQ(std::string::npos, result.out.find(prompt));
    EXPECT_NE(std::string::npos, result.out.find("line 23\nline 24\n"));
    EXPECT_NE(std::string::npos, result.out.find("line 60\n"));
}

}  // namespace
