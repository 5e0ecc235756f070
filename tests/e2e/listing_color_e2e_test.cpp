// The colours of a listing on a real terminal (tmux), read back with capture-pane: names
// by extension, a directory, an S/H/R name with -w, the size suffix, the frame and the
// header and footer values. PC colours appear as their ANSI counterparts: blue 1 as 4,
// cyan 3 as 6, red 4 as 1, brown 6 as 3, the bright colours 8-15 as bright ANSI colours.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/e2e_support.h"
#include "e2e/terminal_support.h"

namespace {

class ListingColors : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::make_dir(tmp / "cwd");
        e2e::make_dir(tmp / "drive");
        // Extension colours of our own: .EXE yellow (0Eh), .TXT light cyan (0Bh).
        std::ofstream ini(tmp / "cwd/zavl.ini");
        ini << ".EXE=14\r\n.TXT=11\r\n";
    }

    std::map<std::string, std::string> environment() {
        return {
            {"HOME", tmp / "cwd"},
            {"XDG_CONFIG_HOME", tmp / "config"},
            {"ZAVL_DRIVES", e2e::mapped_drive('T', tmp / "drive", "FIXTURE", 32768, 1073741824ull,
                                              536870912ull)},
        };
    }

    // The listing on a terminal of columns x rows, after the shell has written lines_before
    // lines (so the listing starts lower down and scrolls at other moments).
    term::screen run_listing(const std::vector<std::string>& args, int columns = 80, int rows = 25,
                             int lines_before = 0) {
        std::vector<std::string> argv = {ZAVL_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string before;
        for (int i = 0; i < lines_before; ++i) before += "echo line" + std::to_string(i) + "; ";
        std::string line = "cd " + tmp.path() + "/cwd; " + before +
                           term::command_then_report(term::command(argv, environment()));
        session = std::make_unique<term::session>(columns, rows, line);
        int code = -1;
        EXPECT_TRUE(session->wait_for_exit(&code)) << session->capture_text();
        EXPECT_EQ(0, code);
        return session->capture();
    }

    // Columns [from, to) of a row have this foreground and background.
    static void expect_colour(const term::screen& s, size_t row, size_t from, size_t to, int fg,
                              int bg = term::DEFAULT) {
        for (size_t col = from; col < to; ++col) {
            EXPECT_EQ(fg, s.at(col, row).fg) << "row " << row << " column " << col << ": "
                                             << s.row_text(row);
            EXPECT_EQ(bg, s.at(col, row).bg) << "row " << row << " column " << col;
        }
    }

    e2e::temp_dir tmp;
    std::unique_ptr<term::session> session;
};

TEST_F(ListingColors, FourLongColumnsOnTheTerminal) {
    e2e::make_dir(tmp / "drive/sub", e2e::utc_time(2024, 1, 2));
    e2e::make_file(tmp / "drive/.hidden", 5, e2e::utc_time(2024, 1, 2));
    e2e::make_file(tmp / "drive/notes.txt", 10, e2e::utc_time(2024, 1, 2));
    e2e::make_file(tmp / "drive/prog.exe", 5000000, e2e::utc_time(2024, 1, 2));
    term::screen s = run_listing({"-pw", "T:\\*.*"});

    ASSERT_EQ(" <DIR> sub         \xE2\x94\x82     5 .hidden     \xE2\x94\x82    10 notes.txt   "
              "\xE2\x94\x82 5000K prog.exe",
              s.row_text(4));
    expect_colour(s, 1, 0, 79, term::BLUE);                   // asterisks in colorframe
    expect_colour(s, 2, 0, 13, term::GREEN);                  // "Directory of " in colornhead
    expect_colour(s, 2, 68, 75, term::BRIGHT_GREEN);          // the label in colorxhead
    expect_colour(s, 3, 0, 79, term::BLUE);                   // junction line
    EXPECT_EQ("\xE2\x95\xA4", s.at(19, 3).ch);
    expect_colour(s, 4, 0, 7, term::BRIGHT_BLUE);             // " <DIR> " in colordir
    expect_colour(s, 4, 7, 10, term::BRIGHT_BLUE);            // directory name
    expect_colour(s, 4, 19, 20, term::BLUE);                  // separator
    expect_colour(s, 4, 20, 26, term::MAGENTA);               // size in colorsize
    expect_colour(s, 4, 27, 34, term::BRIGHT_GREEN, term::BLUE);   // hidden: colorSHR | 02h
    expect_colour(s, 4, 47, 56, term::BRIGHT_CYAN);           // .TXT by the extension table
    expect_colour(s, 4, 60, 65, term::MAGENTA);
    expect_colour(s, 4, 65, 66, term::BRIGHT_MAGENTA);        // K in colorsize ^ 08h
    expect_colour(s, 4, 67, 75, term::BRIGHT_YELLOW);         // .EXE by the extension table
    EXPECT_EQ("\xE2\x95\xA7", s.at(19, 5).ch);
    expect_colour(s, 5, 0, 79, term::BLUE);
    EXPECT_EQ(0u, s.row_text(6).find("4 files totalling 5,000,015 bytes"));
    expect_colour(s, 6, 0, 1, term::BRIGHT_GREEN);            // count in colorxhead
    expect_colour(s, 6, 1, 18, term::GREEN);
    expect_colour(s, 6, 18, 27, term::BRIGHT_GREEN);
}

TEST_F(ListingColors, OneColumnPieces) {
    e2e::make_file(tmp / "drive/a.txt", 1234, e2e::utc_time(2024, 3, 5, 14, 7, 30));
    term::screen s = run_listing({"-p1", "T:\\*.*"});
    ASSERT_EQ("         1,234 a____ Mar 05, 2024 14:07:30 a.txt", s.row_text(4));
    expect_colour(s, 4, 0, 14, term::MAGENTA);        // size in colorsize
    expect_colour(s, 4, 15, 20, term::BLUE);          // attributes in colorattr
    expect_colour(s, 4, 21, 33, term::BRIGHT_RED);    // date in colordate
    expect_colour(s, 4, 34, 42, term::RED);           // time in colortime
    expect_colour(s, 4, 43, 48, term::BRIGHT_CYAN);
}

// A listing longer than the screen, drawn from the top and from further down, and one
// that fits the screen: the rows above the shell's report are the last lines of the same
// listing written as plain text, the two screens of one size are the same cell by cell,
// colours included, and every field of every file line has its colour (size, attributes,
// date, time; the name by its extension, or as a hidden name on blue with -w, which the
// reversed order puts at the end).
TEST_F(ListingColors, ScrolledListingsKeepEveryCellAndColour) {
    const char* const extensions[] = {".txt", ".exe", ".c", ""};
    for (int i = 0; i < 45; ++i) {
        std::string name = "file" + std::to_string(10 + i) + extensions[i % 4];
        if (i % 7 == 3) name = "." + name;
        e2e::make_file(tmp / ("drive/" + name), static_cast<unsigned long long>(i) * 98765,
                       e2e::utc_time(2020 + i % 5, 1 + i % 12, 1 + i % 28, i % 24, i, i));
    }
    e2e::make_dir(tmp / "drive/folder", e2e::utc_time(2024, 1, 2));
    e2e::run_options plain;
    plain.args = {"-kp1wr", "T:\\*.*"};
    plain.env = environment();
    plain.cwd = tmp / "cwd";
    std::vector<std::string> lines;
    std::string text = e2e::run(plain).out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string one = text.substr(at, end - at);
        size_t last = one.find_last_not_of(' ');
        lines.push_back(last == std::string::npos ? std::string() : one.substr(0, last + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    ASSERT_GT(lines.size(), 40u);

    std::vector<term::screen> screens;
    struct terminal_case {
        int rows;
        int lines_before;
    } const terminals[] = {{20, 0}, {20, 9}, {70, 0}};
    for (const terminal_case& t : terminals) {
        term::screen s = run_listing({"-p1wr", "T:\\*.*"}, 80, t.rows, t.lines_before);
        int report = s.find_row("[exit ");
        ASSERT_GT(report, 10) << session->capture_text();
        // The title is centred on the screen, not in the plain text: it is left out.
        for (int row = report - 1, k = static_cast<int>(lines.size()) - 1; row >= 0 && k >= 1; --row, --k) {
            EXPECT_EQ(lines[static_cast<size_t>(k)], s.row_text(static_cast<size_t>(row))) << "row " << row;
        }
        for (size_t row = 0; row < static_cast<size_t>(report); ++row) {
            std::string shown = s.row_text(row);
            bool file_line = shown.size() > 43 && shown[14] == ' ' && shown[20] == ' ' &&
                             shown.substr(15, 5).find_first_not_of("adshr_") == std::string::npos;
            if (!file_line) continue;
            expect_colour(s, row, 0, 15, term::MAGENTA);
            expect_colour(s, row, 15, 21, term::BLUE);
            expect_colour(s, row, 21, 34, term::BRIGHT_RED);
            expect_colour(s, row, 34, 43, term::RED);
            std::string name = shown.substr(43);
            if (name[0] == '.') expect_colour(s, row, 43, 43 + name.size(), term::BRIGHT_GREEN, term::BLUE);
            else if (name[0] == '[') expect_colour(s, row, 43, 43 + name.size(), term::BRIGHT_BLUE);
            else if (name.find(".exe") != std::string::npos) expect_colour(s, row, 43, 43 + name.size(), term::BRIGHT_YELLOW);
            else if (name.find(".txt") != std::string::npos) expect_colour(s, row, 43, 43 + name.size(), term::BRIGHT_CYAN);
            else expect_colour(s, row, 43, 43 + name.size(), term::YELLOW);
        }
        screens.push_back(s);
    }
    bool hidden_shown = false;
    for (size_t row = 0; row < screens[0].rows.size(); ++row) hidden_shown |= screens[0].row_text(row).find(" .file") != std::string::npos;
    EXPECT_TRUE(hidden_shown);
    for (size_t row = 0; row < screens[0].rows.size(); ++row) {
        for (size_t col = 0; col < screens[0].rows[row].size(); ++col) {
            const term::cell& a = screens[0].at(col, row);
            const term::cell& b = screens[1].at(col, row);
            EXPECT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg)
                << "row " << row << " column " << col << ": " << screens[0].row_text(row) << " | "
                << screens[1].row_text(row);
        }
    }
}

// A listing that scrolls the terminal sends no SGR for a colour no cell shows: the lines it
// scrolls in are blank, so only their background counts, and the foreground of the line
// before stays set (it used to be reset before every scroll, and set again at once).
TEST_F(ListingColors, ScrollingInALineSetsNoForeground) {
    for (int i = 0; i < 30; ++i) {
        e2e::make_file(tmp / ("drive/file" + std::to_string(10 + i) + ".txt"), 100u * i,
                       e2e::utc_time(2021, 1 + i % 12, 1 + i % 28, 12));
    }
    e2e::run_options options;
    options.args = {"-p1", "T:\\*.*"};
    options.env = environment();
    options.env["TERM"] = "xterm-256color";
    options.cwd = tmp / "cwd";
    e2e::run_result result = e2e::run_on_terminal(options, 80, 10);
    EXPECT_EQ(0, result.exit_code);
    const std::string& out = result.out;
    size_t scrolls = 0;
    for (size_t at = out.find("\x1b" "D"); at != std::string::npos; at = out.find("\x1b" "D", at + 2)) {
        ++scrolls;
        size_t sgr = out.rfind("\x1b[", at);
        if (sgr == std::string::npos || out[at - 1] != 'm' || out.find('\x1b', sgr + 1) != at) continue;
        std::string codes = out.substr(sgr + 2, at - 1 - (sgr + 2));
        bool foreground_only = codes.size() == 2 && (codes[0] == '3' || codes[0] == '9');
        EXPECT_FALSE(foreground_only) << "SGR " << codes << " before a scroll";
    }
    EXPECT_GT(scrolls, 30u);
}

}  // namespace
