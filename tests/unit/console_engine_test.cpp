// The console engine against the in-memory screen: cursor, clipping, control bytes,
// scrolling, clearing, attributes and initialisation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "rt/rt.h"
#include "support/memory_screen.h"

namespace {

// Builds the expected row texts. A count of zero gives an empty string, which is also what a
// trimmed blank row yields, so the undrawn cases of the repeat test need no special branch.
std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// SetUp gives each test a fresh 80 by 25 screen. A test that needs another adapter, cursor or
// attribute calls memory_screen_start again with its own configuration, which replaces that screen
// before anything is checked.
class ConsoleEngine : public ::testing::Test {
protected:
    void start(uint8_t columns = 80, uint8_t rows = 25) {
        memory_screen_config config;
        config.columns = columns;
        config.rows = rows;
        memory_screen_start(config);
    }
    void SetUp() override { start(); }
};

TEST_F(ConsoleEngine, FullRowClipsHidesCursorAndNewlineContinuesBelow) {
    console_write(repeat("x", 80).c_str());
    EXPECT_EQ(repeat("x", 80), memory_screen_row_text(0));
    // Column 80 is one past the last cell, 79. The console stays on row 0 in this state with the
    // cursor hidden instead of wrapping, so the newline below moves to row 1 and not to row 2.
    EXPECT_EQ(80, console_column());
    EXPECT_EQ(0, console_row());
    EXPECT_FALSE(memory_screen_cursor_visible());
    console_newline();
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(1, console_row());
    EXPECT_TRUE(memory_screen_cursor_visible());
    console_write("y");
    EXPECT_EQ("y", memory_screen_row_trimmed(1));
    EXPECT_EQ("", memory_screen_row_trimmed(2));
}

TEST_F(ConsoleEngine, TailBeyondTheRightEdgeIsShownNowhere) {
    console_goto(75, 3);
    // Ten characters from column 75 leave room for five: "abcde" fills columns 75 to 79 and
    // "fghij" is dropped. The column still counts all ten, hence 75 + 10 = 85 at the end.
    console_write("abcdefghij");
    EXPECT_EQ(repeat(" ", 75) + "abcde", memory_screen_row_text(3));
    // Looks at all the other rows, so that a tail wrapped to row 4 or written anywhere else would
    // be noticed.
    for (uint8_t row = 0; row < 25; ++row) {
        if (row != 3) EXPECT_EQ("", memory_screen_row_trimmed(row)) << "row " << int(row);
    }
    EXPECT_EQ(85, console_column());
}

TEST_F(ConsoleEngine, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnZero) {
    console_goto(5, 2);
    // "ab" ends at column 7 and the line feed changes only the row, so "cd" starts at column 7 of
    // row 3. A new line at the left edge needs both bytes, as in the next write.
    console_write("ab\ncd");
    EXPECT_EQ("     ab", memory_screen_row_trimmed(2));
    EXPECT_EQ("       cd", memory_screen_row_trimmed(3));
    console_write("\n\ref");
    EXPECT_EQ("ef", memory_screen_row_trimmed(4));
    EXPECT_EQ(2, console_column());
    EXPECT_EQ(4, console_row());
}

TEST_F(ConsoleEngine, BackspaceAtColumnZeroDropsOutputUntilCarriageReturn) {
    console_goto(0, 1);
    console_write("\bhidden");
    EXPECT_EQ("", memory_screen_row_trimmed(1));
    EXPECT_FALSE(memory_screen_cursor_visible());
    // Pins only that the column lies at or past the right edge, where output is clipped, and not
    // which value the step back from zero gives.
    EXPECT_GE(console_column(), 80);
    console_write("\rshown");
    EXPECT_EQ("shown", memory_screen_row_trimmed(1));
    EXPECT_TRUE(memory_screen_cursor_visible());
    console_write("\bX");   // a backspace inside the row steps back one column
    EXPECT_EQ("showX", memory_screen_row_trimmed(1));
    // "shown" ends at column 5, the backspace goes to 4, and X replaces the "n" there and brings
    // the column back to 5.
    EXPECT_EQ(5, console_column());
}

// The two attributes have separate jobs: 0x1F fills the row that scrolling brings in, 0x4E colours
// written text. They differ here so that a mix-up shows in the cells.
TEST_F(ConsoleEngine, LineFeedAtTheLastRowScrollsWithTheFillAttribute) {
    console_set_background(0x1F);
    console_set_color(0x4E);
    console_goto(0, 0);
    console_write("top");
    console_goto(3, 24);
    // "bottom" covers columns 3 to 8. Its line feed on the last row scrolls once and keeps column
    // 9, so "next" starts there on the same row 24.
    console_write("bottom\nnext");
    EXPECT_EQ(1, memory_screen_scrolls());
    EXPECT_EQ(24, console_row());
    EXPECT_EQ("   bottom", memory_screen_row_trimmed(23));
    EXPECT_EQ(repeat(" ", 9) + "next", memory_screen_row_trimmed(24));
    EXPECT_EQ("", memory_screen_row_trimmed(0));   // "top" scrolled away
    // Columns 0 and 79 lie outside "next", which covers 9 to 12, so they still hold what the
    // scroll filled in.
    EXPECT_EQ(0x1F, memory_screen_cell(0, 24).attr);
    EXPECT_EQ(0x1F, memory_screen_cell(79, 24).attr);
    EXPECT_EQ(0x4E, memory_screen_cell(9, 24).attr);
}

TEST_F(ConsoleEngine, NewlineAtTheLastRowScrollsAndStaysOnIt) {
    console_goto(10, 24);
    console_write("last");
    console_newline();
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(24, console_row());
    EXPECT_EQ(1, memory_screen_scrolls());
    EXPECT_EQ(repeat(" ", 10) + "last", memory_screen_row_trimmed(23));
    // Only equality counts: a cursor below the area moves on without scrolling.
    console_goto(0, 30);
    console_newline();
    EXPECT_EQ(31, console_row());
    // Still the one scroll from row 24; going from row 30 to 31 added none.
    EXPECT_EQ(1, memory_screen_scrolls());
}

TEST_F(ConsoleEngine, RepeatCountIsTakenModulo256) {
    struct row_case {
        unsigned count;
        size_t drawn;
    } const cases[] = {{0, 0}, {256, 0}, {300, 44}, {79, 79}, {1, 1}};
    uint8_t row = 0;
    for (const row_case& c : cases) {
        console_goto(0, row);
        console_set_color(0x1E);
        // The cast to one byte is what is tested: 256 becomes 0 and draws nothing, 300 becomes 300
        // - 256 = 44. The column must advance by the reduced count too.
        console_repeat('*', static_cast<uint8_t>(c.count));
        EXPECT_EQ(repeat("*", static_cast<int>(c.drawn)), memory_screen_row_trimmed(row)) << c.count;
        EXPECT_EQ(c.drawn, console_column()) << c.count;
        ++row;
    }
    EXPECT_EQ(0x1E, memory_screen_cell(0, 2).attr);
}

TEST_F(ConsoleEngine, RepeatShowsCodePage437Glyphs) {
    // The bytes are code page 437 codes, which the screen holds as Unicode box characters: 0xCD is
    // U+2550 and 0xB3 is U+2502. Each fills one cell, so 3 + 1 gives column 4.
    console_repeat(0xCD, 3);
    console_repeat(0xB3, 1);
    EXPECT_EQ("\u2550\u2550\u2550\u2502", memory_screen_row_trimmed(0));
    EXPECT_EQ(4, console_column());
}

TEST_F(ConsoleEngine, ClearToEndOfLineAtAndBeyondTheEdgeDrawsNothing) {
    console_set_color(0x4E);
    console_write(repeat("z", 80).c_str());
    console_set_background(0x30);
    // From column 80 on, no cells are left to clear. These values guard against a width of 80
    // minus the column that turns negative or wraps, and the call must leave the column as it was.
    for (uint8_t column : {80, 81, 200, 255}) {
        console_goto(column, 0);
        console_clear_eol();
        EXPECT_EQ(repeat("z", 80), memory_screen_row_text(0)) << int(column);
        EXPECT_EQ(column, console_column());
    }
    // Column 78 leaves exactly two cells to blank. They take the background attribute, while
    // column 77 keeps the colour it was written in and the cursor does not move.
    console_goto(78, 0);
    console_clear_eol();
    EXPECT_EQ(repeat("z", 78) + "  ", memory_screen_row_text(0));
    EXPECT_EQ(0x30, memory_screen_cell(78, 0).attr);
    EXPECT_EQ(0x30, memory_screen_cell(79, 0).attr);
    EXPECT_EQ(0x4E, memory_screen_cell(77, 0).attr);
    EXPECT_EQ(78, console_column());
    EXPECT_EQ(0, console_row());
    console_goto(0, 40);   // below the area
    console_clear_eol();
    EXPECT_EQ(repeat("z", 78) + "  ", memory_screen_row_text(0));
}

TEST_F(ConsoleEngine, ClearScreenUsesTheStartAttributeAlsoForLaterScrolling) {
    memory_screen_config config;
    config.start_attr = 0x17;
    memory_screen_start(config);
    console_write("something");
    // Clearing must ignore this 0x4F and use the start attribute 0x17. It also makes 0x17 the fill
    // for later scrolls, which the newline on row 24 shows.
    console_set_background(0x4F);
    console_clear_screen();
    EXPECT_EQ(1, memory_screen_clears());
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(0, console_row());
    for (uint8_t row : {0, 12, 24}) {
        for (uint8_t col : {0, 40, 79}) {
            EXPECT_EQ(" ", memory_screen_cell(col, row).text);
            EXPECT_EQ(0x17, memory_screen_cell(col, row).attr);
        }
    }
    console_goto(0, 24);
    console_newline();
    EXPECT_EQ(0x17, memory_screen_cell(5, 24).attr);
    console_restore();
    console_goto(0, 24);
    // Repeats the scroll check after console_restore, this time through a line feed inside written
    // text instead of console_newline.
    console_write("\n");
    EXPECT_EQ(0x17, memory_screen_cell(5, 24).attr);
}

TEST_F(ConsoleEngine, ControlBytesShowAsVisibleCharacters) {
    // Each control byte takes one cell as its control picture, U+2400 plus the code, and 0x7f
    // becomes U+2421; the tab does not expand. The literal is split because "c" and "d" would
    // otherwise be read as further hex digits.
    console_write("a\tb\x01" "c\x1b" "d\x7f");
    EXPECT_EQ("a\u2409b\u2401c\u241bd\u2421", memory_screen_row_trimmed(0));
    EXPECT_EQ(8, console_column());
    console_newline();
    // 0xC0 0x4A stands for code 0x0A but is drawn as U+240A. A plain line feed byte would move the
    // cursor, so the row must still be 1 afterwards.
    console_write("n\xC0\x4Am");   // an escaped line feed of a file name
    EXPECT_EQ("n\u240Am", memory_screen_row_trimmed(1));
    EXPECT_EQ(1, console_row());
    console_newline();
    console_write("\xC2\x9B" "x");   // a C1 control in UTF-8
    EXPECT_EQ(2, console_column());
    // The pair must not reach the screen unchanged, since a terminal may act on U+009B as the
    // start of a control sequence. Something one cell wide takes its place, which puts "x" in
    // column 1.
    EXPECT_EQ(std::string::npos, memory_screen_row_text(2).find("\xC2\x9B"));
}

TEST_F(ConsoleEngine, BellSoundsWithoutMovingOrDrawing) {
    console_goto(3, 4);
    console_write("\a\a");
    EXPECT_EQ(2, memory_screen_bells());
    EXPECT_EQ(3, console_column());
    EXPECT_EQ("", memory_screen_row_trimmed(4));
}

TEST_F(ConsoleEngine, WideCharactersTakeTwoCellsAndDoNotSplitAtTheEdge) {
    // Two cells for each ideograph and one for "!" make column 5. The character is stored in its
    // left cell and the right one holds an empty text, not a blank.
    console_write("\u6F22\u5B57!");
    EXPECT_EQ(5, console_column());
    EXPECT_EQ("\u6F22", memory_screen_cell(0, 0).text);
    EXPECT_EQ("", memory_screen_cell(1, 0).text);
    EXPECT_EQ("\u5B57", memory_screen_cell(2, 0).text);
    EXPECT_EQ("!", memory_screen_cell(4, 0).text);
    console_goto(79, 1);
    // Only one cell is left, so a blank is shown instead of half a character. The column still
    // advances by two, from 79 to 81.
    console_write("\u6F22");
    EXPECT_EQ(" ", memory_screen_cell(79, 1).text);
    EXPECT_EQ(81, console_column());
    console_goto(0, 2);
    console_write("e\u0301x");   // a combining accent stays in its character's cell
    EXPECT_EQ("e\u0301", memory_screen_cell(0, 2).text);
    EXPECT_EQ("x", memory_screen_cell(1, 2).text);
    EXPECT_EQ(2, console_column());
}

// Layouts pad by rt_text_columns; the console must advance by exactly as many cells.
TEST_F(ConsoleEngine, CursorAdvancesAsRtTextColumnsCounts) {
    // Besides plain text the samples hold combining marks, wide and zero-width characters, control
    // codes and broken UTF-8: stray bytes, a lead byte alone and a sequence cut short at the end.
    const char* const texts[] = {
        "plain",           "caf\u00E9",          "e\u0301\u0301x",  "\u6F22\u5B57",
        "\U0001F600!",     "a\u200Bb\u202Ec",    "\xC0\x4A\xC0\x5B", "\xFF\xFEz",
        "\xC2\x85y",       "\x01\x1b\x7f",       "\xE2\x95\x90\xE2\x94", "\xC0",
    };
    for (const char* text : texts) {
        console_goto(0, 0);
        console_write(text);
        EXPECT_EQ(rt_text_columns(text, std::strlen(text)), console_column())
            << ::testing::PrintToString(std::string(text));
    }
}

TEST_F(ConsoleEngine, ColumnStopsAt255AndTextNeverReappears) {
    console_write(repeat("q", 300).c_str());
    // The column is capped at 255. If it wrapped, 300 characters would end at column 44 and the
    // last ones would overwrite the start of the row.
    EXPECT_EQ(255, console_column());
    EXPECT_EQ(repeat("q", 80), memory_screen_row_text(0));
    console_write("\rok");
    EXPECT_EQ("ok" + repeat("q", 78), memory_screen_row_text(0));
}

TEST_F(ConsoleEngine, InitTakesCursorAndAttributesFromTheScreen) {
    // In the second case intensity is off and the attribute loses its top bit: 0x9E becomes 0x1E.
    // In the last two, a switched-off cursor or row 25, one below the last row, puts the position
    // at 0, 0 and hides the cursor.
    struct init_case {
        uint8_t col, row;
        bool cursor_off;
        bool intensity;
        uint8_t cell_attr;
        uint8_t want_col, want_row;
        bool want_visible;
        uint8_t want_attr;
    } const cases[] = {
        {7, 9, false, true, 0x9E, 7, 9, true, 0x9E},
        {7, 9, false, false, 0x9E, 7, 9, true, 0x1E},
        {7, 9, true, true, 0x17, 0, 0, false, 0x17},
        {7, 25, false, true, 0x17, 0, 0, false, 0x17},
    };
    for (const init_case& c : cases) {
        memory_screen_config config;
        config.cursor_col = c.col;
        config.cursor_row = c.row;
        config.cursor_off = c.cursor_off;
        config.intensity = c.intensity;
        config.cell_attr = c.cell_attr;
        config.start_attr = 0x07;
        memory_screen_start(config);
        EXPECT_EQ(c.want_col, console_column());
        EXPECT_EQ(c.want_row, console_row());
        EXPECT_EQ(c.want_visible, memory_screen_cursor_visible());
        EXPECT_EQ(0x07, start_attribute);
        console_write("a");
        // The written "a" shows the write attribute and the cleared cell at column 79 the fill
        // attribute. Both must have been taken from the screen's cell, not from start_attr.
        console_clear_eol();
        EXPECT_EQ(c.want_attr, memory_screen_cell(c.want_col, c.want_row).attr);
        EXPECT_EQ(c.want_attr, memory_screen_cell(79, c.want_row).attr);
        // A cursor hidden at start stays hidden until the next initialisation.
        console_goto(3, 3);
        EXPECT_EQ(c.want_visible, memory_screen_cursor_visible());
    }
}

TEST_F(ConsoleEngine, SetRowsReinitialisesOrChangesNothing) {
    memory_screen_config config;
    config.set_rows_works = false;
    memory_screen_start(config);
    console_goto(4, 5);
    console_write("kept");
    // A refused change returns -1 and must leave the size, the text and the cursor exactly as they
    // were.
    EXPECT_EQ(-1, console_set_rows(80, 43));
    uint8_t columns = 0, rows = 0;
    console_size(&columns, &rows);
    EXPECT_EQ(80, columns);
    EXPECT_EQ(25, rows);
    EXPECT_EQ("    kept", memory_screen_row_trimmed(5));
    EXPECT_EQ(8, console_column());

    config.set_rows_works = true;
    memory_screen_start(config);
    console_set_background(0x1E);
    console_goto(4, 5);
    console_write("gone");
    EXPECT_EQ(0, console_set_rows(80, 50));
    console_size(&columns, &rows);
    EXPECT_EQ(80, columns);
    EXPECT_EQ(50, rows);
    EXPECT_EQ("", memory_screen_row_trimmed(5));
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(0, console_row());
    // One initialisation belongs to memory_screen_start and one to the accepted row change, which
    // is also what blanks the screen and sends the cursor to 0, 0.
    EXPECT_EQ(2, memory_screen_inits());
    console_write("w");
    EXPECT_EQ(0x1E, memory_screen_cell(0, 0).attr);   // write_attr := the fill_attr in force
    // Row 49 is the last row only under the new height. Had the console kept 25 rows, this newline
    // would go on to row 50 without scrolling.
    console_goto(0, 49);
    console_newline();
    EXPECT_EQ(1, memory_screen_scrolls());
}

TEST_F(ConsoleEngine, AdapterAndBiosRequestComeFromTheScreen) {
    memory_screen_config config;
    config.adapter = ADAPTER_CGA;
    memory_screen_start(config);
    EXPECT_EQ(ADAPTER_CGA, console_adapter());
    EXPECT_FALSE(memory_screen_bios_requested());
    console_use_bios();
    EXPECT_TRUE(memory_screen_bios_requested());
}

TEST_F(ConsoleEngine, ReadKeyReturnsQueuedKeysInOrder) {
    memory_screen_queue_keys({0x1E61, KEY_ESCAPE});
    EXPECT_EQ(0x1E61, console_read_key());
    EXPECT_EQ(KEY_ESCAPE, console_read_key());
    EXPECT_EQ(0, memory_screen_missing_keys());
    // ASSERT stops the test here if fewer waits were recorded, because the next line indexes the
    // list.
    ASSERT_EQ(2u, memory_screen_key_waits().size());
    EXPECT_EQ("", memory_screen_key_waits()[0].side_prompt);
}

}  // namespace
