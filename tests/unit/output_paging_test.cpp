// The output primitives and the full-screen pause, on the in-memory screen (colour path)
// and on captured standard output (plain path).
#include <gtest/gtest.h>

#include <string>

#include "run/run_values.h"
#include "settings/settings.h"
#include "console/console.h"
#include "rt/build_types.h"
#include "show/output.h"
#include "support/exit_trap.h"
#include "support/memory_screen.h"

namespace {

const std::string prompt = "Press any key to continue (or ESC to exit)";

std::string repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

size_t count_of(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

class OutputPaging : public ::testing::Test {
protected:
    void SetUp() override {
        settings = default_settings;
        screen_rows = 25;
        line_count = 0;
        memory_screen_start();
        install_exit_trap();
    }
    void TearDown() override {
        remove_exit_trap();
        settings = default_settings;
        screen_rows = 25;
    }
    // Writes numbered lines "line N" through put_text and put_newline.
    static void write_lines(int first, int last) {
        for (int i = first; i <= last; ++i) {
            put_text(0x06, ("line " + std::to_string(i)).c_str());
            put_newline();
        }
    }
};

TEST_F(OutputPaging, PauseOffNeverPrompts) {
    settings.pause = 0;
    show_title();
    write_lines(1, 100);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    EXPECT_EQ(0, line_count);
    settings.color = 0;
    write_lines(1, 100);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    EXPECT_EQ(0u, count_of(captured().out, prompt));
}

TEST_F(OutputPaging, ColourPromptAfter23LinesBelowTheTitleThenErased) {
    show_title();
    write_lines(1, 22);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    EXPECT_EQ(23, line_count);
    write_lines(23, 23);
    ASSERT_EQ(1u, memory_screen_key_waits().size());
    const memory_key_wait& wait = memory_screen_key_waits()[0];
    EXPECT_EQ(24, wait.cursor_row);   // the title and 23 lines fill rows 0 to 23
    EXPECT_EQ(prompt.size(), wait.cursor_col);
    EXPECT_EQ(prompt + repeat(" ", 80 - prompt.size()), wait.row_text);
    EXPECT_EQ(settings.colornhead, wait.row_attrs.at(0));
    EXPECT_EQ(settings.colornhead, wait.row_attrs.at(prompt.size() - 1));
    EXPECT_EQ(1, line_count);
    // The key erased the prompt; the next output starts on that line.
    EXPECT_EQ("", memory_screen_row_trimmed(24));
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(24, console_row());
    EXPECT_EQ("line 23", memory_screen_row_trimmed(23));
    EXPECT_EQ(" ZAVL.EXE - Version 1.93", memory_screen_row_trimmed(0).substr(28));
    // Every later prompt after 23 further lines.
    write_lines(24, 45);
    EXPECT_EQ(1u, memory_screen_key_waits().size());
    write_lines(46, 46);
    EXPECT_EQ(2u, memory_screen_key_waits().size());
}

TEST_F(OutputPaging, FiftyRowsPromptAfter49CountedLines) {
    screen_rows = 50;
    show_title();
    write_lines(1, 47);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    write_lines(48, 48);
    EXPECT_EQ(1u, memory_screen_key_waits().size());
}

// The host's plain output to a file or a pipe: no screen shows it page by page.
TEST_F(OutputPaging, OutputThatNoScreenPagesNeverPauses) {
    memory_screen_config config;
    config.pages_output = false;
    memory_screen_start(config);
    settings.color = 0;
    show_title();
    write_lines(1, 100);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    EXPECT_EQ(0u, count_of(captured().out, prompt));
    EXPECT_NE(std::string::npos, captured().out.find("line 23\nline 24\n"));
}

// A resize gives the next page the screen's rows at that time, found at the next line end
// or as soon as the prompt's key comes; the console's area follows too.
TEST_F(OutputPaging, TheNextPageHasTheRowsOfAResizedScreen) {
    finish_settings();   // a VGA: the rows come from the screen
    ASSERT_EQ(25, screen_rows);
    memory_screen_queue_keys({0x1C0D, 0x1C0D, 0x1C0D});
    memory_screen_resize(80, 15, true);   // while the first prompt waits
    show_title();
    write_lines(1, 23);
    ASSERT_EQ(1u, memory_screen_key_waits().size());
    EXPECT_EQ(15, screen_rows);
    write_lines(24, 35);
    EXPECT_EQ(1u, memory_screen_key_waits().size());
    write_lines(36, 36);   // 13 lines below the erased prompt fill 14 of the 15 rows
    ASSERT_EQ(2u, memory_screen_key_waits().size());
    EXPECT_EQ(14, memory_screen_key_waits()[1].cursor_row);
    EXPECT_EQ(prompt + repeat(" ", 80 - prompt.size()), memory_screen_key_waits()[1].row_text);
    write_lines(37, 40);
    memory_screen_resize(80, 40);   // while lines are written
    write_lines(41, 41);
    EXPECT_EQ(40, screen_rows);
    uint8_t columns = 0, rows = 0;
    console_size(&columns, &rows);
    EXPECT_EQ(40, rows);
    write_lines(42, 73);   // the erased prompt's line and 38 more make the 39 of a page
    EXPECT_EQ(2u, memory_screen_key_waits().size());
    write_lines(74, 74);
    EXPECT_EQ(3u, memory_screen_key_waits().size());
}

// Where the rows did not come from the screen (a monochrome display), they stay 25.
TEST_F(OutputPaging, RowsThatDidNotComeFromTheScreenStay) {
    memory_screen_config config;
    config.adapter = ADAPTER_MDA;
    memory_screen_start(config);
    finish_settings();
    memory_screen_resize(80, 40);
    show_title();
    write_lines(1, 5);
    EXPECT_EQ(25, screen_rows);
}

TEST_F(OutputPaging, EscapeEndsTheRunWithCodeZeroAndNothingMore) {
    memory_screen_queue_key(KEY_ESCAPE);
    int code = exit_code_of([] {
        show_title();
        write_lines(1, 100);
    });
    EXPECT_EQ(0, code);
    ASSERT_EQ(1u, memory_screen_key_waits().size());
    // No line after the prompt. On the host the prompt is erased first, so that the
    // shell's prompt starts at the beginning of that line; DOS leaves it.
    EXPECT_EQ(PROMPT_ERASED_ON_ESCAPE ? "" : prompt, memory_screen_row_trimmed(24));
    EXPECT_EQ(PROMPT_ERASED_ON_ESCAPE ? 0u : prompt.size(), memory_screen_cursor_col());
    EXPECT_EQ(24, memory_screen_cursor_row());
    EXPECT_EQ("line 23", memory_screen_row_trimmed(23));
    EXPECT_EQ("", captured().out);
}

TEST_F(OutputPaging, OtherKeysIncludingExtendedOnesContinue) {
    memory_screen_queue_keys({0x1C0D, 0x4800, 0x3B00, 0x0000});
    show_title();
    write_lines(1, 23 + 23 * 3);
    EXPECT_EQ(4u, memory_screen_key_waits().size());
    EXPECT_EQ(0, memory_screen_missing_keys());
}

TEST_F(OutputPaging, PlainPromptGoesToOutputWithALineFeedAndStillWaits) {
    settings.color = 0;
    memory_screen_queue_key(0x3920);
    show_title();
    write_lines(1, 30);
    const std::string& out = captured().out;
    std::string expected = " ZAVL.EXE - Version 1.93\n";
    for (int i = 1; i <= 23; ++i) expected += "line " + std::to_string(i) + "\n";
    expected += prompt + "\n";
    for (int i = 24; i <= 30; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(expected, out);
    ASSERT_EQ(1u, memory_screen_key_waits().size());
    EXPECT_EQ(prompt, memory_screen_key_waits()[0].side_prompt);
    EXPECT_EQ(1 + 7, line_count);   // 1 after the prompt, then lines 24 to 30
    EXPECT_EQ("", memory_screen_row_trimmed(0));   // plain output never reaches the console
}

TEST_F(OutputPaging, PlainEscapeEndsWithCodeZero) {
    settings.color = 0;
    memory_screen_queue_key(KEY_ESCAPE);
    int code = exit_code_of([] {
        show_title();
        write_lines(1, 40);
    });
    EXPECT_EQ(0, code);
    std::string out = captured().out;
    // Nothing after the prompt but, on the host, the end of its line.
    std::string end = PROMPT_ERASED_ON_ESCAPE ? prompt + "\n" : prompt;
    EXPECT_EQ(out.size() - end.size(), out.rfind(end));
}

TEST_F(OutputPaging, PlainTextsAreDataNeverFormats) {
    settings.color = 0;
    put_text(0x07, "100%d %s %% %n");
    EXPECT_EQ("100%d %s %% %n", captured().out);
}

TEST_F(OutputPaging, RepeatOfZeroWritesNothingInBothModes) {
    put_repeat(0x07, '*', 0);
    EXPECT_EQ(0, console_column());
    EXPECT_EQ("", memory_screen_row_trimmed(0));
    settings.color = 0;
    put_repeat(0x07, '*', 0);
    EXPECT_EQ("", captured().out);
}

TEST_F(OutputPaging, FrameLineIs79CharactersInBothModes) {
    settings.pause = 0;
    put_frame_line(0x01, 0xCD);
    EXPECT_EQ(repeat("\u2550", 79), memory_screen_row_trimmed(0));
    EXPECT_EQ(0x01, memory_screen_cell(78, 0).attr);
    EXPECT_EQ(" ", memory_screen_cell(79, 0).text);
    EXPECT_EQ(1, console_row());
    EXPECT_EQ(0, console_column());
    settings.color = 0;
    put_frame_line(0x01, '=');
    put_frame_line(0x01, 0xCD);
    EXPECT_EQ(repeat("=", 79) + "\n" + repeat("\u2550", 79) + "\n", captured().out);
}

TEST_F(OutputPaging, FrameLinesCountTowardsThePause) {
    show_title();
    for (int i = 0; i < 23; ++i) put_frame_line(0x01, '*');
    EXPECT_EQ(1u, memory_screen_key_waits().size());
}

TEST_F(OutputPaging, FullTitleAtColumn28InTheLogoColour) {
    console_goto(5, 7);
    settings.clear = 0;
    show_title();
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", memory_screen_row_trimmed(7));
    EXPECT_EQ(0x13, memory_screen_cell(28, 7).attr);
    EXPECT_EQ(0x13, memory_screen_cell(51, 7).attr);
    EXPECT_EQ(8, console_row());
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(settings.pause ? 1 : 0, line_count);
}

TEST_F(OutputPaging, ClearPutsTheTitleOnTheTopRow) {
    memory_screen_config config;
    config.start_attr = 0x07;
    memory_screen_start(config);
    console_goto(0, 12);
    console_write("old");
    show_title();
    EXPECT_EQ(1, memory_screen_clears());
    EXPECT_EQ(repeat(" ", 28) + " ZAVL.EXE - Version 1.93", memory_screen_row_trimmed(0));
    EXPECT_EQ("", memory_screen_row_trimmed(12));
}

TEST_F(OutputPaging, MinimizedTitleIsNotEnded) {
    settings.minimize = 1;
    settings.clear = 0;
    console_goto(9, 3);
    show_title();
    put_text(0x02, "next");
    EXPECT_EQ(" ZAVL 1.93 next", memory_screen_row_trimmed(3));
    EXPECT_EQ(0, line_count);
    settings.color = 0;
    show_title();
    put_text(0x02, "next");
    EXPECT_EQ(" ZAVL 1.93 next", captured().out);
}

TEST_F(OutputPaging, PlainTitleMovesOnlyTheConsoleCursor) {
    settings.color = 0;
    settings.clear = 0;
    console_goto(0, 4);
    show_title();
    EXPECT_EQ(" ZAVL.EXE - Version 1.93\n", captured().out);
    EXPECT_EQ(28, console_column());
    EXPECT_EQ(4, console_row());
    EXPECT_EQ("", memory_screen_row_trimmed(4));
}

TEST_F(OutputPaging, BatchModeWritesNoTitleAndDoesNotClear) {
    settings.batch_mode = 1;
    settings.color = 0;
    line_count = 7;
    console_write("keep");
    show_title();
    EXPECT_EQ("", captured().out);
    EXPECT_EQ(0, memory_screen_clears());
    EXPECT_EQ("keep", memory_screen_row_trimmed(0));
    EXPECT_EQ(7, line_count);
}

TEST_F(OutputPaging, LineCountRunsOnAcrossPutTextLineFeeds) {
    show_title();
    put_text(0x07, "a\nb\nc\n\r");   // put_text never counts nor pauses
    EXPECT_EQ(1, line_count);
    write_lines(1, 22);
    EXPECT_TRUE(memory_screen_key_waits().empty());
    write_lines(23, 23);
    EXPECT_EQ(1u, memory_screen_key_waits().size());
}

}  // namespace
