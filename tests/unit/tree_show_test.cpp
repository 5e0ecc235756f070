// The tree display: heading, the six line shapes with their branches, the footer forms,
// written as plain text and compared with lines built from the table's column layout.
#include <gtest/gtest.h>

#include "run/exit.h"
#include "run/run_values.h"
#include "support/text_lines.h"

#include <string>
#include <vector>

#include "settings/settings.h"
#include "config/config.h"
#include "rt/rt.h"
#include "scan/specs.h"
#include "show/totals.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/memory_screen.h"
#include "support/test_tree_nodes.h"
#include "tree/tree_node.h"
#include "tree/tree_scan.h"
#include "tree/tree_show.h"

namespace {

// These frame characters are strings, not chars, because each takes three bytes in UTF-8 while
// filling one display column.
const std::string H = "\u2550";    // ═ horizontal frame
const std::string V = "\u2502";    // │ vertical frame
const std::string DT = "\u2564";   // ╤ down tee
const std::string UT = "\u2567";   // ╧ up tee
const std::string X = "\u256A";    // ╪ cross

// Appends the whole string n times, so a multi-byte frame character can be repeated; n of 0 gives
// an empty string.
std::string rep(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Columns of test text: every character used here is one column wide.
size_t columns(const std::string& s) {
    size_t n = 0;
    // A UTF-8 continuation byte has the top bits 10 and is not counted, so "└" (three bytes) adds
    // 1 to the width.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
std::string left(const std::string& s, size_t width) {
    // Padding is counted in columns, not bytes. Text already at or past the width comes back
    // uncut, and the comparison keeps the unsigned subtraction from wrapping round to a huge
    // count.
    return s + rep(" ", width > columns(s) ? width - columns(s) : 0);
}
std::string right(const std::string& s, size_t width) {
    return rep(" ", width > columns(s) ? width - columns(s) : 0) + s;
}

// The heading of the table with the box frame characters ("=", "+", "|" with ascii).
std::vector<std::string> heading(const std::string& dir, const std::string& label, bool ascii = false) {
    // Ascii replaces just the five frame characters. The branch characters in the separator row
    // below are written out directly and stay the same in both forms.
    const std::string h = ascii ? "=" : H, v = ascii ? "|" : V, dt = ascii ? "+" : DT,
                      ut = ascii ? "+" : UT, x = ascii ? "+" : X;
    // The full-width rows are 79 columns: 25 + 1 + 11 + 1 + 11 + 1 + 14 + 1 + 14 in the last one.
    // Its crosses fall on columns 37 and 64, counted from 0, where the one-line shapes below put
    // their separators.
    return {
        "Directory of " + left(dir, 38) + " Volume label is " + label,
        rep(h, 25) + dt + rep(h, 23) + dt + rep(h, 29),
        rep(" ", 25) + v + "   size of requested   " + v + "    total size,  including",
        "Subdirectory names       " + v + "       directory       " + v + "     lower subdirectories",
        rep(" ", 25) + "\u251C" + rep("\u2500", 11) + "\u252C" + rep("\u2500", 11) + "\u253C" +
            rep("\u2500", 14) + "\u252C" + rep("\u2500", 14),
        rep(" ", 25) + v + "  in bytes " + v + " disk space" + v + "   in bytes   " + v + "  disk space",
        rep(h, 25) + ut + rep(h, 11) + x + rep(h, 11) + ut + rep(h, 14) + x + rep(h, 14),
    };
}

// A directory without subdirectories: its totals only.
std::string totals_line(const std::string& text, const std::string& tb, const std::string& td,
                        const std::string& v = V) {
    // Widths add up to 37 + 1 + 12 + 14 + 1 + 14 = 79, which puts the separators on columns 37 and
    // 64.
    return left(text, 37) + v + "            " + right(tb, 14) + v + right(td, 14);
}
// Any other directory: all four sizes.
std::string all_line(const std::string& text, const std::string& b, const std::string& d,
                     const std::string& tb, const std::string& td, const std::string& v = V) {
    // The text field is 26 wide here, since the first size takes the next 11 columns up to the
    // separator at 37. Then 11 + 1 + 14 columns lead to the one at 64.
    return left(text, 26) + right(b, 11) + v + right(d, 11) + " " + right(tb, 14) + v + right(td, 14);
}

std::vector<std::string> lines_of(const std::string& text) { return split_lines(text); }

// The parameter is a plain vector type, so callers can pass a braced list of lines.
void append(std::vector<std::string>& a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

const uint8_t box_frame[5] = {0xD1, 0xCF, 0xB3, 0xD8, 0xCD};
// Has the same five slots in the same order as box_frame, because both are copied into frame_chars
// index by index.
const uint8_t ascii_frame[5] = {'+', '+', '|', '+', '='};

// Puts the display's global state into a known form for each test. Tests build nodes, call a
// drawing function and compare the captured text with expected lines.
class TreeShow : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the assignments below so that it cannot undo them.
        reset_core_state();
        install_exit_trap();
        settings.color = 0;
        settings.pause = 0;   // long trees here would stop at the full-screen prompt
        for (unsigned i = 0; i < 5; ++i) frame_chars[i] = box_frame[i];
        rt_strlcpy(group_dir, "C:\\", sizeof group_dir);
        // The length of "C:\", set by hand beside the text it belongs to.
        group_dir_length = 3;
        rt_strlcpy(volume_label, "SYSTEM", sizeof volume_label);
        // With this set, the footer shows the two prepared texts below. With 0 it is built from
        // disk_total_bytes and disk_free_bytes instead.
        extended_free_space = 1;
        rt_strlcpy(disk_total_text, "1,073,741,824", sizeof disk_total_text);
        rt_strlcpy(disk_free_text, "536,870,912", sizeof disk_free_text);
        tree_depth = 0;
    }
    void TearDown() override {
        // The fixture's nodes are destroyed after TearDown, so the global must let go of them here
        // or it would be left pointing at freed nodes.
        tree_root = nullptr;
        remove_exit_trap();
    }
    // A node owned by the test; sizes as 64-bit values.
    tree_node* node(const std::string& name, uint64_t b, uint64_t d, uint64_t tb, uint64_t td) {
        tree_node* n = nodes.make(name);
        // wide_set takes the high half first. A size of 5 GiB is passed as 1 and 0x40000000.
        wide_set(&n->bytes, static_cast<uint32_t>(b >> 32), static_cast<uint32_t>(b));
        wide_set(&n->disk, static_cast<uint32_t>(d >> 32), static_cast<uint32_t>(d));
        wide_set(&n->total_bytes, static_cast<uint32_t>(tb >> 32), static_cast<uint32_t>(tb));
        wide_set(&n->total_disk, static_cast<uint32_t>(td >> 32), static_cast<uint32_t>(td));
        return n;
    }
    // Splits everything captured since the last clear, so a test that draws more than once has to
    // call clear_captured in between.
    std::vector<std::string> drawn() { return lines_of(captured().out); }
    std::string disk_line() {
        return "Total disk space = 1,073,741,824 bytes; Free disk space = 536,870,912 bytes";
    }
    // The sample tree: two branches, the last one with a long-named subdirectory.
    void sample_tree() {
        // Totals are entered by hand and must agree with the nodes below: 1000 + 2000 + 0 + 5 =
        // 3005 bytes, and 8192 + 12288 + 12288 = 32768 on disk.
        tree_root = node("<root>", 1000, 8192, 3005, 32768);
        tree_node* alpha = node("alpha", 2000, 8192, 2000, 12288);
        tree_node* beta = node("beta", 0, 4096, 5, 12288);
        tree_root->child = alpha;
        // Siblings are linked through next, and child points at the first of them. Having a later
        // sibling gives alpha the "├" branch and its subdirectory a leading "│"; beta, the last,
        // gets "└" and a blank.
        alpha->next = beta;
        alpha->child = node("deep", 0, 4096, 0, 4096);
        // The name has 29 characters and its prefix 2, so at 31 columns it is past the 26 that fit
        // beside the sizes and takes two lines.
        beta->child = node("gamma-with-a-rather-long-name", 5, 8192, 5, 8192);
    }
    test_tree_nodes nodes;
};

TEST_F(TreeShow, DrawsBranchesSizesAndFrame) {
    sample_tree();
    show_tree();
    std::vector<std::string> want = heading("C:\\", "SYSTEM");
    append(want, {
        all_line("<root>", "1,000", "8,192", "3,005", "32,768"),
        all_line("\u251Calpha", "2,000", "8,192", "2,000", "12,288"),
        totals_line("\u2502\u2514deep", "0", "4,096"),
        all_line("\u2514beta", "0", "4,096", "5", "12,288"),
        left(" \u2514gamma-with-a-rather-long-name", 37) + V + rep(" ", 26) + V,
        left(" \u2514", 27) + "          " + V + "            " + right("5", 14) + V + right("8,192", 14),
        rep(H, 37) + UT + rep(H, 26) + UT + rep(H, 14),
        disk_line(),
    });
    // Whole vectors are compared, so an extra, missing or misplaced line fails as well as a wrong
    // one.
    EXPECT_EQ(want, drawn());
    // One line spelled out in full, counted by hand.
    EXPECT_EQ("\u2502\u2514deep" + rep(" ", 31) + V + rep(" ", 25) + "0" + V + rep(" ", 9) + "4,096",
              drawn()[9]);
    // Drawing must leave the depth counter where it began, or the next tree would start indented.
    EXPECT_EQ(0, tree_depth);
}

TEST_F(TreeShow, AsciiFramesKeepTheBranchesAndTheSeparatorRow) {
    // Overwrites the box set from SetUp, which puts it back before the next test.
    for (unsigned i = 0; i < 5; ++i) frame_chars[i] = ascii_frame[i];
    sample_tree();
    show_tree();
    std::vector<std::string> want = heading("C:\\", "SYSTEM", true);
    append(want, {
        all_line("<root>", "1,000", "8,192", "3,005", "32,768", "|"),
        all_line("\u251Calpha", "2,000", "8,192", "2,000", "12,288", "|"),
        totals_line("\u2502\u2514deep", "0", "4,096", "|"),
        all_line("\u2514beta", "0", "4,096", "5", "12,288", "|"),
        left(" \u2514gamma-with-a-rather-long-name", 37) + "|" + rep(" ", 26) + "|",
        left(" \u2514", 27) + "          |            " + right("5", 14) + "|" + right("8,192", 14),
        rep("=", 37) + "+" + rep("=", 26) + "+" + rep("=", 14),
        disk_line(),
    });
    EXPECT_EQ(want, drawn());
}

TEST_F(TreeShow, TopNodeAloneShowsItsTotals) {
    // Own sizes equal the totals, so the short shape is used for the top node too.
    tree_root = node("<root>", 0, 4096, 0, 4096);
    show_tree();
    std::vector<std::string> want = heading("C:\\", "SYSTEM");
    append(want, {totals_line("<root>", "0", "4,096"), rep(H, 37) + UT + rep(H, 26) + UT + rep(H, 14),
                  disk_line()});
    EXPECT_EQ(want, drawn());
}

TEST_F(TreeShow, LineShapesFollowTheWidthOfTheLineText) {
    struct row {
        size_t length;   // of the name, drawn at level 0 without a prefix
        bool totals_only;
        std::vector<std::string> lines;
    };
    auto name = [](size_t n) { return rep("n", n); };
    // The second line of a wrapped entry at level 0 starts with blanks. Deeper levels repeat their
    // branch prefix there, as the sample tree shows.
    const std::string totals_second = rep(" ", 37) + V + "            " + right("7", 14) + V + right("4,096", 14);
    const std::string all_second = rep(" ", 26) + right("1", 11) + V + right("4,096", 11) + " " +
                                   right("7", 14) + V + right("8,192", 14);
    // Lengths sit on both sides of each limit. Up to 26 columns the sizes share the line; from 27
    // to 38 they move down and the first line keeps both separators; from 39 it keeps just one, at
    // column 64, or straight after the name when that is longer, as with 70.
    const row rows[] = {
        {26, true, {totals_line(name(26), "7", "4,096")}},
        {27, true, {left(name(27), 37) + V + rep(" ", 26) + V, totals_second}},
        {38, true, {name(38) + V + rep(" ", 26) + V, totals_second}},
        {39, true, {left(name(39), 64) + V, totals_second}},
        {70, true, {name(70) + V, totals_second}},
        {26, false, {all_line(name(26), "1", "4,096", "7", "8,192")}},
        {27, false, {left(name(27), 38) + V + rep(" ", 25) + V, all_second}},
        {38, false, {name(38) + V + rep(" ", 25) + V, all_second}},
        {39, false, {left(name(39), 64) + V, all_second}},
    };
    for (const row& r : rows) {
        // Without this, the lines of earlier rows would still be in the captured text.
        clear_captured();
        // Neither node has a child. Figures alone select the shape: own sizes equal to the totals
        // give the short form, different ones give all four.
        tree_node* n = r.totals_only ? node(name(r.length), 7, 4096, 7, 4096)
                                     : node(name(r.length), 1, 4096, 7, 8192);
        tree_lines(n);
        EXPECT_EQ(r.lines, drawn()) << r.length << (r.totals_only ? " totals" : " all four");
    }
}

TEST_F(TreeShow, WideCharactersCountAsDisplayColumns) {
    // Each of these characters takes one column but two or three bytes.
    tree_root = node("<root>", 0, 4096, 0, 8192);
    // The name is 9 bytes but 5 columns. With its branch it fills 6, so 31 blanks must follow
    // before the separator; padding by bytes would put the separator too far left.
    tree_root->child = node("\u00E9t\u00E9-\u2603", 0, 4096, 0, 4096);
    tree_lines(tree_root);
    std::vector<std::string> lines = drawn();
    // Stops the test here if the second line is absent, since lines[1] would then be read out of
    // range.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(totals_line("\u2514\u00E9t\u00E9-\u2603", "0", "4,096"), lines[1]);
}

// Fault: without the extended free-space figures the cells showed the low 32 bits only,
// 1,073,741,947 for a tree of 5 GiB.
TEST_F(TreeShow, ClassicFiguresShowSixtyFourBitsAndTheCapacityLine) {
    extended_free_space = 0;
    disk_total_bytes = 1000000;
    disk_free_bytes = 500;
    // The ull suffix matters, as 5 << 30 does not fit a 32-bit int. The result is 5,368,709,120,
    // so adding 123 gives the 5,368,709,243 expected below.
    uint64_t five_gib = 5ull << 30;
    tree_root = node("<root>", five_gib + 123, five_gib + 4096, five_gib + 123, five_gib + 4096);
    show_tree();
    std::vector<std::string> want = heading("C:\\", "SYSTEM");
    append(want, {
        totals_line("<root>", "5,368,709,243", "5,368,713,216"),
        rep(H, 37) + UT + rep(H, 26) + UT + rep(H, 14),
        "Disk capacity = 1,000,000 bytes, Available disk space = 500 bytes",
    });
    EXPECT_EQ(want, drawn());
}

TEST_F(TreeShow, ExtendedFiguresShowSixtyFourBits) {
    uint64_t big = 6ull << 30;
    // Own sizes stay small and the totals pass 32 bits, so the line takes the four-size shape and
    // the large values land in the right-hand cells.
    tree_root = node("<root>", 1, 4096, big, big + 8192);
    tree_lines(tree_root);
    EXPECT_EQ((std::vector<std::string>{all_line("<root>", "1", "4,096", "6,442,450,944", "6,442,459,136")}),
              drawn());
}

TEST_F(TreeShow, LongDirectoryPutsTheLabelOnTheNextLine) {
    // 3 + 35 + 1 characters, one more than the 38-column field that heading() pads the directory
    // to.
    std::string dir = "C:\\" + rep("d", 35) + "\\";   // 39 characters
    rt_strlcpy(group_dir, dir.c_str(), sizeof group_dir);
    tree_heading();
    std::vector<std::string> lines = drawn();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Directory of " + dir, lines[0]);
    // The blank that separates the label from the directory stays in front when the label moves
    // down.
    EXPECT_EQ(" Volume label is SYSTEM", lines[1]);
    clear_captured();
    dir = "C:\\" + rep("d", 34) + "\\";   // 38 characters: the label stays on the line
    rt_strlcpy(group_dir, dir.c_str(), sizeof group_dir);
    tree_heading();
    EXPECT_EQ("Directory of " + dir + " Volume label is SYSTEM", drawn()[0]);
}

TEST_F(TreeShow, EveryLevelHasItsColourAndFramesTheirs) {
    settings.color = 1;
    settings.colorframe = 0x01;
    settings.colornhead = 0x02;
    settings.colorxhead = 0x0A;
    memory_screen_config config;
    // More rows than the tree needs, so screen row and tree level stay the same number.
    config.rows = 50;
    memory_screen_start(config);
    tree_colors[0] = 0x0E;
    tree_colors[1] = 0x0B;
    tree_colors[2] = 0x0C;   // beyond tree_color_count: not used
    tree_color_count = 2;
    tree_root = node("<root>", 0, 4096, 0, 12288);
    tree_root->child = node("one", 0, 4096, 0, 8192);
    tree_root->child->child = node("two", 0, 4096, 0, 4096);
    tree_lines(tree_root);
    // The count is a global, so it goes back to 0 before the checks.
    tree_color_count = 0;
    struct row {
        uint8_t screen_row;
        uint8_t text_color;
    };
    // Level 2 has no entry in use and is expected with attribute 0, not with the first colour
    // again; starting over happens at TREE_COLOR_LIMIT, not at the count.
    for (const row r : {row{0, 0x0E}, row{1, 0x0B}, row{2, 0x00}}) {
        std::vector<uint8_t> attrs = memory_screen_row_attrs(r.screen_row);
        // Columns 36 and 63 are right beside the separators and 78 is the last of the line, so a
        // frame colour that spreads by one column is noticed.
        for (unsigned col : {0u, 5u, 36u, 40u, 63u, 78u}) {
            EXPECT_EQ(r.text_color, attrs[col]) << "row " << int(r.screen_row) << " column " << col;
        }
        EXPECT_EQ(0x01, attrs[37]) << "separator, row " << int(r.screen_row);
        EXPECT_EQ(0x01, attrs[64]) << "separator, row " << int(r.screen_row);
    }
    // The prefix and name are seven bytes: one blank, three for "└" and three for the name. The
    // text must be there even with attribute 0.
    EXPECT_EQ(" \u2514two", memory_screen_row_text(2).substr(0, 7));
}

TEST_F(TreeShow, LevelsPastTheColourTableStartOverAtItsFirstEntry) {
    settings.color = 1;
    settings.colorframe = 0x01;
    memory_screen_config config;
    config.rows = 60;
    memory_screen_start(config);
    // Consecutive values make every entry different, so a wrong index shows up as a wrong colour.
    for (uint16_t i = 0; i < TREE_COLOR_LIMIT; ++i) tree_colors[i] = static_cast<uint8_t>(0x20 + i);
    tree_color_count = TREE_COLOR_LIMIT;
    tree_node* parent = nullptr;
    // The deepest level, 22, has 21 blanks, the branch and "n", 23 columns in all. That is within
    // 26, so the row number can stand for the level below.
    for (int i = 0; i < 23; ++i) {   // short names: every level fits one line
        tree_node* n = node("n", 0, 4096, 0, 4096);
        if (parent) parent->child = n;
        else tree_root = n;
        parent = n;
    }
    tree_lines(tree_root);
    tree_color_count = 0;
    for (uint8_t level = 0; level < 23; ++level) {
        uint8_t want = static_cast<uint8_t>(0x20 + level % TREE_COLOR_LIMIT);
        EXPECT_EQ(want, memory_screen_row_attrs(level)[0]) << "level " << int(level);
    }
}

TEST_F(TreeShow, LevelsPastThePrefixRoomKeepTheirLastBranchInPlace) {
    // A chain of 60 levels: each directory is the last (and only) one of its level.
    const int levels = 60;
    tree_node* parent = nullptr;
    for (int i = 0; i < levels; ++i) {
        tree_node* n = node("n", 0, 4096, 0, 4096);
        if (parent) parent->child = n;
        else tree_root = n;
        parent = n;
    }
    tree_lines(tree_root);
    std::vector<std::string> lines = drawn();
    ASSERT_GE(lines.size(), static_cast<size_t>(levels));
    // Each line of level L >= 1 starts with L - 1 spaces (at most 48) and "└".
    size_t line = 1;
    for (int level = 1; level < levels; ++level) {
        // Level 49 reaches the 48 blanks, and deeper levels keep that same prefix.
        size_t blanks = level - 1 < 48 ? static_cast<size_t>(level - 1) : 48;
        std::string prefix = rep(" ", blanks) + "\u2514";
        ASSERT_LT(line, lines.size());
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(0u, lines[line].rfind(prefix + "n", 0)) << level << ": " << lines[line];
        // Past 26 columns an entry takes two lines. That begins at level 26, with 25 blanks, the
        // branch and the name making 27.
        line += columns(prefix) + 1 > 26 ? 2 : 1;
    }
    // Levels 0 to 25 take one line and the other 34 take two, 94 in all, so nothing may follow the
    // last entry.
    EXPECT_EQ(lines.size(), line);
    EXPECT_EQ(0, tree_depth);
}

}  // namespace
