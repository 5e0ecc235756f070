// The PC text output engine on the scripted PC, through the console operations: the
// three writers, clipping and the hidden cursor, scrolling on the BIOS and the direct
// path, the cursor caches, and the direct-video test falling back to the BIOS.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/pc_bios.h"
#include "console/text_engine.h"
#include "console/video_state.h"
#include "support/memory_screen.h"
#include "support/scripted_pc.h"

namespace {

// A VGA whose video memory is not what the screen shows, so a store there would be invisible and
// text has to go out through the BIOS. The cases built on it expect OUTPUT_BIOS_FORCED after the
// start.
scripted_pc_config bios_only() {
    scripted_pc_config pc = scripted_pc_vga();
    pc.video_memory_is_screen = false;
    return pc;
}

// The same machine with hidden_memory_matches set as well. The fallback test runs both variants,
// because the direct-video test must reject the memory whichever way this flag stands.
scripted_pc_config bios_only_matching() {
    scripted_pc_config pc = bios_only();
    pc.hidden_memory_matches = true;
    return pc;
}

// The three writers: direct (VGA), retrace-timed (CGA), BIOS (video memory not the screen).
struct writer_case {
    const char* name;
    scripted_pc_config pc;
    // The output_method and, below it, the retrace_mode that start-up must choose by itself for
    // this machine; only the first test compares them, the others rely on them.
    uint8_t method;
    uint8_t retrace;
};

// Built anew on each call and returned by value, so a test may copy a configuration and change it
// without affecting another test. The names go into the failure messages, since the same
// assertions run for each writer.
std::vector<writer_case> writer_cases() {
    return {
        {"direct", scripted_pc_vga(), OUTPUT_DIRECT, RETRACE_ANY_TIME},
        {"retrace", scripted_pc_cga(), OUTPUT_DIRECT, RETRACE_WAIT},
        {"bios", bios_only(), OUTPUT_BIOS_FORCED, RETRACE_ANY_TIME},
    };
}

// Packs a cursor position with the row in the high byte and the column in the low byte, so column
// 8 of row 4 is 0x0408. This is the form in which the scripted PC takes and reports its cursor.
uint16_t position(uint8_t col, uint8_t row) { return static_cast<uint16_t>(row << 8 | col); }

TEST(PcText, EveryWriterShowsTextInTheWriteAttribute) {
    for (const writer_case& c : writer_cases()) {
        scripted_pc_start(c.pc);
        EXPECT_EQ(c.method, video.output_method) << c.name;
        EXPECT_EQ(c.retrace, video.retrace_mode) << c.name;
        console_goto(3, 4);
        console_set_color(0x1E);
        console_write("Hello");
        // Nine columns are compared: three untouched blanks, the five letters in columns 3 to 7,
        // and the blank in column 8 that shows nothing was written past the end.
        EXPECT_EQ("   Hello ", scripted_pc_row_text(4).substr(0, 9)) << c.name;
        EXPECT_EQ(0x1E, scripted_pc_cell(3, 4).attr) << c.name;
        EXPECT_EQ(0x1E, scripted_pc_cell(7, 4).attr) << c.name;
        // Column 8 is the first cell after the text and must keep the start attribute 0x07: the
        // colour belongs to written cells only. The cursor stands on this same cell.
        EXPECT_EQ(0x07, scripted_pc_cell(8, 4).attr) << c.name;
        EXPECT_EQ(position(8, 4), scripted_pc_cursor()) << c.name;
    }
}

TEST(PcText, TheLastColumnTakesOneCharacterAndHidesTheCursorBelowTheScreen) {
    for (const writer_case& c : writer_cases()) {
        scripted_pc_start(c.pc);
        console_goto(79, 2);
        console_write("ab");
        EXPECT_EQ('a', scripted_pc_cell(79, 2).character) << c.name;
        EXPECT_EQ(' ', scripted_pc_cell(0, 3).character) << c.name;   // no wrap
        // The column counter runs on past the edge although the second character is clipped: 79
        // plus two characters is 81. Code that reads the column must therefore expect values
        // beyond 79.
        EXPECT_EQ(81, console_column()) << c.name;
        // Row 25 is the first row below a screen with rows 0 to 24. The cursor is hidden twice
        // over, by this parking place and by the cursor-off bit in its shape.
        EXPECT_EQ(position(0, 25), scripted_pc_cursor()) << c.name;
        EXPECT_EQ(SHAPE_CURSOR_OFF, scripted_pc_shape() & SHAPE_CURSOR_OFF) << c.name;
        // Column 0 of row 3 is on the screen again, so both halves of the hiding must be undone:
        // the real position is set and the cursor-off bit goes away.
        console_newline();
        EXPECT_EQ(position(0, 3), scripted_pc_cursor()) << c.name;
        EXPECT_EQ(0, scripted_pc_shape() & SHAPE_CURSOR_OFF) << c.name;
    }
}

TEST(PcText, LineFeedAtTheLastRowScrollsWithTheFillAttributeOnEveryPath) {
    for (const writer_case& c : writer_cases()) {
        scripted_pc_start(c.pc);
        console_goto(0, 0);
        console_write("top");
        console_goto(0, 24);
        // The text colour and the background get different values here, so the checks below can
        // tell a cell that was written (0x4F) from one that the scroll filled (0x1F).
        console_set_color(0x4F);
        console_set_background(0x1F);
        // A line feed keeps the column. "bottom" ends at column 6 of row 24, the feed scrolls once
        // and moves it to row 23, and the x lands in column 6 of the new last row.
        console_write("bottom\nx");
        EXPECT_EQ("bottom", scripted_pc_row_text(23).substr(0, 6)) << c.name;
        EXPECT_EQ(std::string(6, ' ') + "x", scripted_pc_row_text(24).substr(0, 7)) << c.name;
        // Both ends of the new row are checked, so a fill that starts late or stops short is
        // noticed.
        EXPECT_EQ(0x1F, scripted_pc_cell(0, 24).attr) << c.name;
        EXPECT_EQ(0x1F, scripted_pc_cell(79, 24).attr) << c.name;
        EXPECT_EQ(0x4F, scripted_pc_cell(6, 24).attr) << c.name;
        EXPECT_EQ(' ', scripted_pc_cell(0, 0).character) << c.name;   // the top line is lost
        EXPECT_EQ(24, console_row()) << c.name;
    }
}

TEST(PcText, ClearScreenUsesTheStartAttributeOnEveryPath) {
    for (const writer_case& c : writer_cases()) {
        scripted_pc_config pc = c.pc;
        pc.fill_attr = 0x17;
        scripted_pc_start(pc);
        console_write("junk");
        // Differs from the start attribute on purpose: the cleared cells must come out as 0x17,
        // which shows that clearing ignores the background set just before.
        console_set_background(0x4E);
        console_clear_screen();
        // The first, a middle and the last row stand for the whole screen; a clear that covers
        // only part of it would miss one of them.
        for (uint8_t row : {0, 12, 24}) {
            EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(row)) << c.name;
            EXPECT_EQ(0x17, scripted_pc_cell(40, row).attr) << c.name;
        }
        EXPECT_EQ(position(0, 0), scripted_pc_cursor()) << c.name;
    }
}

TEST(PcText, ClearToTheEndOfTheLineLeavesTheCursorInPlace) {
    for (const writer_case& c : writer_cases()) {
        scripted_pc_start(c.pc);
        console_goto(0, 6);
        // Fills columns 0 to 79 exactly and leaves the column at 80, outside the row. The goto
        // that follows is needed to bring the position back inside before the clear.
        console_write(std::string(80, 'x').c_str());
        console_goto(70, 6);
        console_set_background(0x30);
        console_clear_eol();
        EXPECT_EQ(std::string(70, 'x') + std::string(10, ' '), scripted_pc_row_text(6)) << c.name;
        EXPECT_EQ(0x30, scripted_pc_cell(79, 6).attr) << c.name;
        // Column 69 is the last one before the cursor and keeps its old attribute, while clearing
        // starts at column 70 itself and covers ten cells.
        EXPECT_EQ(0x07, scripted_pc_cell(69, 6).attr) << c.name;
        EXPECT_EQ(position(70, 6), scripted_pc_cursor()) << c.name;
        // The blanks are written without disturbing the cursor: the hardware shape still equals
        // the one the console has cached, so later output can go on trusting that cache.
        EXPECT_EQ(pc_console.shape, scripted_pc_shape()) << c.name;
        console_goto(80, 6);
        console_clear_eol();   // outside: nothing
        EXPECT_EQ(0x30, scripted_pc_cell(79, 6).attr) << c.name;
    }
}

TEST(PcText, RetraceWriterStoresWithInterruptsOff) {
    scripted_pc_start(scripted_pc_cga());
    // Start-up may already have stored cells with interrupts on, so the count is taken here and
    // only its growth during the output matters.
    int before = scripted_pc_stores_enabled();
    console_write("snow-free");
    console_clear_eol();
    EXPECT_EQ(before, scripted_pc_stores_enabled());
    // Without this check the test would also pass if nothing had been stored at all. The next two
    // lines make sure that interrupts are on again afterwards and that the text did not go out
    // through the BIOS.
    EXPECT_GT(scripted_pc_stores_disabled(), 0);
    EXPECT_TRUE(scripted_pc_interrupts_enabled());
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_WRITE_CELLS));
}

// Direct output does not imply direct scrolling: the CGA writes cells itself but leaves moving the
// page to the BIOS, while the VGA scrolls without a BIOS call. The goto to row 24 does not scroll,
// so the single call counted comes from the newline.
TEST(PcText, CgaScrollsThePageOnShowThroughTheBios) {
    scripted_pc_start(scripted_pc_cga());
    scripted_pc_clear_calls();
    console_goto(0, 24);
    console_newline();
    EXPECT_EQ(1, scripted_pc_calls_of(VIDEO_SCROLL_UP));
    scripted_pc_start(scripted_pc_vga());
    scripted_pc_clear_calls();
    console_goto(0, 24);
    console_newline();
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_SCROLL_UP));
}

TEST(PcText, DirectWriterCallsNoBiosPerCharacter) {
    scripted_pc_start(scripted_pc_vga());
    console_goto(0, 3);
    // Cleared after the goto, so that the one position call expected below is the one that ends
    // the write and not the one that the goto made.
    scripted_pc_clear_calls();
    console_write("twelve chars");
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_WRITE_CELLS));
    EXPECT_EQ(1, scripted_pc_calls_of(VIDEO_SET_POSITION));   // once, at the end
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_SET_SHAPE));      // cached
}

TEST(PcText, BiosWriterSkipsCursorCallsItsCacheHolds) {
    scripted_pc_start(bios_only());
    console_goto(5, 5);
    scripted_pc_clear_calls();
    // Repeats the position that was just set. The cache already holds it, so the BIOS must not be
    // asked again.
    console_goto(5, 5);
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_SET_POSITION));
    console_write("abc");
    EXPECT_EQ(3, scripted_pc_calls_of(VIDEO_WRITE_CELLS));
    // the first character's position is cached; two more, then back to the cursor
    EXPECT_EQ(3, scripted_pc_calls_of(VIDEO_SET_POSITION));
    // The three position calls above went to columns 6 and 7 for b and c, and then to column 8,
    // where the cursor rests.
    EXPECT_EQ(position(8, 5), scripted_pc_cursor());
}

TEST(PcText, UseBiosSendsLaterOutputThroughTheBios) {
    scripted_pc_start(scripted_pc_vga());
    console_use_bios();
    // A BIOS writer chosen by the caller is kept apart from one the machine forces. Scrolling
    // follows the choice too, as the scroll count below shows on a VGA that would otherwise move
    // the rows itself.
    EXPECT_EQ(OUTPUT_BIOS_ASKED, video.output_method);
    scripted_pc_clear_calls();
    console_write("ab");
    EXPECT_EQ(2, scripted_pc_calls_of(VIDEO_WRITE_CELLS));
    EXPECT_EQ("ab", scripted_pc_row_text(0).substr(0, 2));
    console_goto(0, 24);
    console_newline();
    EXPECT_EQ(1, scripted_pc_calls_of(VIDEO_SCROLL_UP));
    // On a machine already forced to the BIOS the request changes nothing: the method stays
    // OUTPUT_BIOS_FORCED and is not overwritten with OUTPUT_BIOS_ASKED.
    scripted_pc_start(bios_only());
    console_use_bios();
    EXPECT_EQ(OUTPUT_BIOS_FORCED, video.output_method);
}

TEST(PcDirectVideoTest, MemoryThatIsNotTheScreenFallsBackToTheBios) {
    for (const scripted_pc_config& pc : {bios_only(), bios_only_matching()}) {
        scripted_pc_start(pc);
        EXPECT_EQ(OUTPUT_BIOS_FORCED, video.output_method);
        console_write("seen");
        EXPECT_EQ("seen", scripted_pc_row_text(0).substr(0, 4));
    }
}

TEST(PcDirectVideoTest, TheTestCellAndTheCursorLookUnchanged) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.cursor = position(7, 9);
    // The steps of a start are done one by one here, because the test cell must be placed after
    // the machine is reset and before console_init looks at it.
    scripted_pc_reset(pc);
    scripted_pc_put(0, 1, 'Q', 0x2A);
    memory_screen_config screen;
    screen.pc_writer = true;
    memory_screen_reset(screen);
    console_note_attribute();
    console_init();
    EXPECT_EQ(OUTPUT_DIRECT, video.output_method);
    // The direct-video test borrows this cell: the BIOS writes R for Q and then Q again, and both
    // the character and the attribute must end as they were.
    EXPECT_EQ('Q', scripted_pc_cell(0, 1).character);
    EXPECT_EQ(0x2A, scripted_pc_cell(0, 1).attr);
    EXPECT_EQ(position(7, 9), scripted_pc_cursor());
    // The console adopts the cursor it finds, so output would continue at column 7 of row 9 rather
    // than in the top left corner.
    EXPECT_EQ(7, console_column());
    EXPECT_EQ(9, console_row());
    EXPECT_EQ(2, scripted_pc_calls_of(VIDEO_WRITE_CHARS));   // c + 1, then c back
}

TEST(PcInit, AttributesComeFromRowOneWithBit7ClearedUnlessBrightBackgrounds) {
    for (bool bright : {false, true}) {
        scripted_pc_config pc = scripted_pc_vga();
        // The two values differ only in bit 0x20, which turns blinking on. When it is clear,
        // attribute bit 7 means a bright background and must be kept.
        pc.mode_control = bright ? 0x09 : 0x29;
        scripted_pc_reset(pc);
        scripted_pc_put(0, 1, ' ', 0x9E);
        scripted_pc_put(0, 0, ' ', 0x1B);   // under the cursor of page 0
        memory_screen_config screen;
        screen.pc_writer = true;
        memory_screen_reset(screen);
        // The noted attribute is the one under the cursor, yet the write below does not use it:
        // the console takes its colour from row 1.
        EXPECT_EQ(0x1B, console_note_attribute());
        console_init();
        console_write("a");
        // 0x9E without bit 7 is 0x1E. With bright backgrounds the bit is part of the colour and
        // 0x9E stays whole.
        EXPECT_EQ(bright ? 0x9E : 0x1E, scripted_pc_cell(0, 0).attr) << bright;
    }
}

TEST(PcInit, AnInvisibleHardwareCursorStaysHiddenAndOutputStartsTopLeft) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.cursor = position(10, 10);
    pc.shape = 0x2000 | 0x0D0E;
    scripted_pc_start(pc);
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(0, console_row());
    console_write("hi");
    console_newline();
    EXPECT_EQ("hi", scripted_pc_row_text(0).substr(0, 2));
    EXPECT_EQ(SHAPE_CURSOR_OFF, scripted_pc_shape() & SHAPE_CURSOR_OFF);
    // Even after a newline to a visible row the cursor stays parked below the screen: a cursor
    // found hidden at the start is not switched on by output.
    EXPECT_EQ(position(0, 25), scripted_pc_cursor());
}

TEST(PcInit, ACursorBelowTheScreenCountsAsHidden) {
    scripted_pc_config pc = scripted_pc_vga();
    // Row 30 lies outside the 25 rows, although the shape has no cursor-off bit. Output starts at
    // row 0 and the bit is set by the console.
    pc.cursor = position(3, 30);
    scripted_pc_start(pc);
    EXPECT_EQ(0, console_row());
    console_write("x");
    EXPECT_EQ(SHAPE_CURSOR_OFF, scripted_pc_shape() & SHAPE_CURSOR_OFF);
}

TEST(PcText, BellSyncsTheCursorThenSoundsThroughTheTeletype) {
    scripted_pc_start(scripted_pc_vga());
    console_goto(4, 4);
    // The bell takes no column: a goes to column 4 and b to column 5, with one sound between them.
    console_write("a\ab");
    EXPECT_EQ(1, scripted_pc_bells());
    EXPECT_EQ("ab", scripted_pc_row_text(4).substr(4, 2));
}

TEST(PcText, ScrollAreaClearsWithZeroOrTooManyLinesOnBothPaths) {
    for (const scripted_pc_config& pc : {scripted_pc_vga(), bios_only()}) {
        // With 25 rows a count of 25 or 40 leaves no row to keep, and 0 also means the whole area.
        // All three must blank everything with the given attribute, without copying from rows
        // beyond the screen.
        for (uint8_t lines : {0, 25, 40}) {
            scripted_pc_start(pc);
            console_goto(0, 10);
            console_write("row ten");
            scroll_area(lines, 0x2F);
            EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(10)) << int(lines);
            EXPECT_EQ(0x2F, scripted_pc_cell(0, 0).attr) << int(lines);
            EXPECT_EQ(0x2F, scripted_pc_cell(79, 24).attr) << int(lines);
        }
    }
}

TEST(PcText, DirectScrollMovesRowsUpByTheCount) {
    scripted_pc_start(scripted_pc_vga());
    for (uint8_t row = 0; row < 25; ++row) {
        console_goto(0, row);
        // Each row carries its own number, so after the scroll a row's text tells where it came
        // from.
        console_write(std::to_string(row).c_str());
    }
    // Row 3 moves to row 0 and row 24 to row 21; rows 22 to 24 are new and blank.
    scroll_area(3, 0x07);
    EXPECT_EQ("3 ", scripted_pc_row_text(0).substr(0, 2));
    EXPECT_EQ("24", scripted_pc_row_text(21).substr(0, 2));
    EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(22));
    EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(24));
}

TEST(PcText, BackspaceAtColumnZeroDropsOutputUntilCarriageReturn) {
    scripted_pc_start(scripted_pc_vga());
    console_goto(0, 2);
    // The backspace leaves the row on its left side, so "gone" is dropped and not wrapped onto
    // another row. The carriage return brings the column back to 0, where "kept" appears.
    console_write("\bgone\rkept");
    EXPECT_EQ("kept", scripted_pc_row_text(2).substr(0, 4));
    for (uint8_t row = 0; row < 25; ++row) {
        if (row != 2) EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(row)) << int(row);
    }
}

TEST(PcText, RepeatWritesTheCharacterCountTimes) {
    scripted_pc_start(scripted_pc_vga());
    console_goto(78, 1);
    // Only columns 78 and 79 show the character; the other three are clipped but still counted,
    // which gives column 83.
    console_repeat('=', 5);
    EXPECT_EQ("==", scripted_pc_row_text(1).substr(78, 2));
    EXPECT_EQ(' ', scripted_pc_cell(0, 2).character);
    EXPECT_EQ(83, console_column());
    scripted_pc_clear_calls();
    // A count of zero returns without any video call, not even one for the cursor.
    console_repeat('x', 0);
    EXPECT_TRUE(scripted_pc_calls().empty());
}

// ---- the held screen: a burst of scrolls within one timer tick ----

scripted_pc_config vga_without_ticks() {
    scripted_pc_config pc = scripted_pc_vga();
    pc.ticks_every = 1000000;   // the timer stands still: a burst never ends by itself
    return pc;
}

// Lines numbered from first on, each on its own row, the screen scrolling after the last row.
void write_lines(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        console_write(("line " + std::to_string(i)).c_str());
        // The newline also follows the last line, so once the screen has scrolled, the newest line
        // stands on row 23 and row 24 is blank.
        console_newline();
    }
}

TEST(PcHeldScreen, ScrollsWithinOneTickAreHeldAndShownWholeAtTheFlush) {
    scripted_pc_start(vga_without_ticks());
    console_clear_screen();
    write_lines(1, 40);   // 25 rows: the screen scrolls 16 times within the tick
    EXPECT_NE("line 40", scripted_pc_row_text(23).substr(0, 7)) << "video memory is held";
    int bios_calls = static_cast<int>(scripted_pc_calls().size());
    console_flush();
    for (uint8_t row = 0; row < 24; ++row) {
        std::string want = "line " + std::to_string(17 + row);
        EXPECT_EQ(want, scripted_pc_row_text(row).substr(0, want.size())) << "row " << static_cast<int>(row);
    }
    EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(24)) << "the blank row of the last scroll";
    EXPECT_EQ(position(0, 24), scripted_pc_cursor()) << "the hardware cursor follows at the flush";
    EXPECT_LT(bios_calls, static_cast<int>(scripted_pc_calls().size()));
}

TEST(PcHeldScreen, AWaitForAKeyShowsTheHeldScreenFirst) {
    scripted_pc_config pc = vga_without_ticks();
    scripted_pc_start(pc);
    console_clear_screen();
    write_lines(1, 30);
    console_write("Press a key");
    scripted_pc_clear_calls();
    // There is no flush before this call and the timer stands still, so only the wait itself can
    // bring the held rows, the prompt and the cursor to the screen.
    console_read_key();
    EXPECT_EQ("Press a key", scripted_pc_row_text(24).substr(0, 11));
    EXPECT_EQ("line 30", scripted_pc_row_text(23).substr(0, 7));
    EXPECT_EQ(position(11, 24), scripted_pc_cursor());
}

// With the timer running, a held screen reaches video memory at the first operation
// after the tick changed, without any flush.
TEST(PcHeldScreen, TheNextTickShowsTheHeldScreen) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.ticks_every = 3;
    scripted_pc_start(pc);
    console_clear_screen();
    write_lines(1, 60);
    for (int i = 0; i < 8; ++i) console_write("");   // operations that read the timer
    EXPECT_EQ("line 60", scripted_pc_row_text(23).substr(0, 7));
    EXPECT_EQ(position(0, 24), scripted_pc_cursor());
}

// The CGA's retrace writer keeps its rules: its screen is never held.
TEST(PcHeldScreen, TheRetraceWriterNeverHolds) {
    scripted_pc_config pc = scripted_pc_cga();
    pc.ticks_every = 1000000;
    scripted_pc_start(pc);
    console_clear_screen();
    write_lines(1, 40);
    EXPECT_EQ("line 40", scripted_pc_row_text(23).substr(0, 7));
}

}  // namespace
