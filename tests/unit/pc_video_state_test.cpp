// The video state on the scripted PC: adapter detection, geometry validity, row
// switching with fonts and scan lines, the settings put back after a mode set, cursor
// shape conversions and the retrace test.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/pc_bios.h"
#include "console/text_engine.h"
#include "console/video_state.h"
#include "support/scripted_pc.h"

namespace {

// A machine and what detection must make of it. The display is compared only when an adapter is
// expected, so the zero in the rows without one is a filler.
struct detection_case {
    const char* name;
    scripted_pc_config pc;
    int8_t adapter;     // console_adapter
    uint8_t display;    // display type of the primary
};

// Makes the machine answer the display combination call with the given codes; a secondary of 0
// means no second display. The configuration is taken by value, so the caller's copy stays as it
// was.
scripted_pc_config with_combination(scripted_pc_config c, uint8_t primary, uint8_t secondary = 0) {
    c.combination = true;
    c.combination_primary = primary;
    c.combination_secondary = secondary;
    return c;
}

// An EGA that differs only in its switch setting, from which its display type is found: 9 gives
// the enhanced display at 350 lines, 8 the same display at 200 lines.
scripted_pc_config ega_switches(uint8_t switches) {
    scripted_pc_config c = scripted_pc_ega();
    c.ega_switches = switches;
    return c;
}

// Both changes are needed: without the adapter alone, the colour controller would still be there
// for the probe to find.
scripted_pc_config no_adapter() {
    scripted_pc_config c = scripted_pc_cga();
    c.adapter = pc_adapter::none;
    c.crtc_color = false;
    return c;
}

// With both controllers present the probe cannot decide by itself which one is active, so the port
// number in the BIOS data area makes the choice.
scripted_pc_config mono_and_color(uint16_t bda_port) {
    scripted_pc_config c = scripted_pc_cga();
    c.crtc_mono = true;
    c.bda_crtc_port = bda_port;
    return c;
}

TEST(PcDetection, ChainsOfTheCombinationCodeTheProbeAndTheEgaInformation) {
    // Starts from the CGA configuration and adds code 12, so the result can only be an MCGA if the
    // combination code is taken before the probe for a CGA controller.
    scripted_pc_config mcga = with_combination(scripted_pc_cga(), 12);
    mcga.adapter = pc_adapter::mcga;
    const detection_case cases[] = {
        {"VGA by its combination code", scripted_pc_vga(), ADAPTER_VGA, DISPLAY_ANALOG_COLOR},
        {"VGA, analog monochrome", with_combination(scripted_pc_vga(), 7), ADAPTER_VGA, DISPLAY_ANALOG_MONO},
        {"MCGA, analog colour", mcga, ADAPTER_MCGA, DISPLAY_ANALOG_COLOR},
        {"EGA, enhanced display at 350 lines", ega_switches(9), ADAPTER_EGA, DISPLAY_ECD_350},
        {"EGA, enhanced display at 200 lines", ega_switches(8), ADAPTER_EGA, DISPLAY_ECD_200},
        {"EGA, switch 6 reduces to 0 and counts as 1", ega_switches(6), ADAPTER_EGA, DISPLAY_COLOR},
        {"EGA answering code 4: probed", with_combination(scripted_pc_ega(), 4), ADAPTER_EGA, DISPLAY_ECD_350},
        {"CGA by its controller", scripted_pc_cga(), ADAPTER_CGA, DISPLAY_COLOR},
        {"monochrome adapter", scripted_pc_mda(), ADAPTER_MDA, DISPLAY_MONO},
        {"both controllers, data area names 3B4h", mono_and_color(CRTC_MONO), ADAPTER_MDA, DISPLAY_MONO},
        {"both controllers, data area names 3D4h", mono_and_color(CRTC_COLOR), ADAPTER_CGA, DISPLAY_COLOR},
        {"combination code outside 1..12", with_combination(scripted_pc_vga(), 13), ADAPTER_NONE, 0},
        {"nothing answers", no_adapter(), ADAPTER_NONE, 0},
    };
    // Each case goes through a complete console start, so the public answer of console_adapter and
    // the adapter kept in the video state are tested together.
    for (const detection_case& c : cases) {
        scripted_pc_start(c.pc);
        EXPECT_EQ(c.adapter, console_adapter()) << c.name;
        // The cast lets the unsigned field be compared with the signed answer: when nothing is
        // found the field holds ADAPTER_UNKNOWN, which as a signed byte equals ADAPTER_NONE.
        EXPECT_EQ(c.adapter, static_cast<int8_t>(video.adapter)) << c.name;
        if (c.adapter != ADAPTER_NONE) EXPECT_EQ(c.display, video.display) << c.name;
    }
}

TEST(PcDetection, TheSecondaryIsTheOtherCandidate) {
    // A reset without a console start is enough, since detect_adapter is called directly and
    // returns its result instead of leaving it in the video state.
    scripted_pc_reset(mono_and_color(CRTC_COLOR));
    adapter_detection found = detect_adapter();
    // The data area names the colour port, so the CGA is primary and the monochrome adapter, found
    // as well, becomes the secondary.
    EXPECT_EQ(ADAPTER_CGA, found.primary.adapter);
    EXPECT_EQ(ADAPTER_MDA, found.secondary.adapter);
    // Here both adapters come from the combination codes, 8 for the VGA and 1 for the monochrome
    // adapter, with no second controller in the configuration.
    scripted_pc_reset(with_combination(scripted_pc_vga(), 8, 1));
    found = detect_adapter();
    EXPECT_EQ(ADAPTER_VGA, found.primary.adapter);
    EXPECT_EQ(ADAPTER_MDA, found.secondary.adapter);
}

TEST(PcDetection, NoAdapterStillGivesAWorkingConsole) {
    scripted_pc_start(no_adapter());
    EXPECT_EQ(ADAPTER_UNKNOWN, video.adapter);
    // The colour segment is the fallback when detection finds nothing, and output must still reach
    // the screen there.
    EXPECT_EQ(COLOR_TEXT_SEGMENT, video.text_segment);
    console_write("ok");
    EXPECT_EQ("ok", scripted_pc_row_text(0).substr(0, 2));
}

struct geometry_case {
    scripted_pc_config pc;
    uint8_t cols, rows;
    bool valid;
};

// The row counts match scan lines divided by font height, rounded down: 400 / 8 is 50, 400 / 14 is
// 28, 350 / 8 is 43 and 200 / 14 is 14. Each display accepts only its own set, so a VGA refuses 43
// although an EGA at 350 lines takes it, and a monochrome adapter has no 40-column form.
TEST(PcGeometry, ValidGeometriesByPrimaryDisplay) {
    scripted_pc_config mcga = with_combination(scripted_pc_cga(), 10);
    mcga.adapter = pc_adapter::mcga;
    const geometry_case cases[] = {
        {scripted_pc_vga(), 80, 25, true},  {scripted_pc_vga(), 40, 25, true},
        {scripted_pc_vga(), 80, 50, true},  {scripted_pc_vga(), 80, 28, true},
        {scripted_pc_vga(), 80, 12, true},  {scripted_pc_vga(), 80, 14, true},
        {scripted_pc_vga(), 80, 43, false}, {scripted_pc_vga(), 80, 30, false},
        {ega_switches(9), 80, 43, true},    {ega_switches(9), 80, 50, false},
        {ega_switches(9), 80, 14, false},   {ega_switches(8), 80, 43, false},
        {ega_switches(8), 80, 14, true},    {scripted_pc_cga(), 80, 25, true},
        {scripted_pc_cga(), 40, 25, true},  {scripted_pc_cga(), 80, 43, false},
        {scripted_pc_cga(), 80, 50, false}, {scripted_pc_mda(), 80, 25, true},
        {scripted_pc_mda(), 40, 25, false}, {mcga, 80, 50, true},
        {mcga, 80, 43, false},
    };
    for (const geometry_case& c : cases) {
        // valid_geometry takes no adapter but reads the detected one from the video state, so the
        // machine has to be started before it is asked.
        scripted_pc_start(c.pc);
        EXPECT_EQ(c.valid, valid_geometry(c.cols, c.rows))
            << "adapter " << int(video.adapter) << " display " << int(video.display) << " " << int(c.cols)
            << "x" << int(c.rows);
    }
}

TEST(PcRows, EgaAt43RowsTurnsCursorEmulationOffAndKeepsTheUnderline) {
    scripted_pc_start(scripted_pc_ega());
    EXPECT_EQ(25, scripted_pc_rows());
    EXPECT_EQ(0x0607, scripted_pc_shape());   // the underline as the emulating BIOS takes it
    EXPECT_EQ(SHAPE_DEFAULT_UNDERLINE, pc_console.logical_shape);
    // Moves the cursor and leaves text on row 5, so the checks after the switch can show that the
    // screen was cleared and the position went back to the top left corner.
    console_goto(10, 5);
    console_write("text");
    // An assertion that ends the test, because the checks below make no sense if the mode was not
    // set.
    ASSERT_EQ(0, console_set_rows(80, 43));
    EXPECT_EQ(43, scripted_pc_rows());
    EXPECT_EQ(8, scripted_pc_char_height());
    EXPECT_EQ(VIDEO_CONTROL_NO_EMULATION, scripted_pc_bda(BDA_VIDEO_CONTROL) & VIDEO_CONTROL_NO_EMULATION);
    EXPECT_EQ(0x0607, scripted_pc_shape());
    EXPECT_EQ(0x0000, scripted_pc_cursor());
    EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(5));
    uint8_t cols = 0, rows = 0;
    console_size(&cols, &rows);
    EXPECT_EQ(80, cols);
    EXPECT_EQ(43, rows);
    EXPECT_EQ(0, console_column());
    EXPECT_EQ(0, console_row());
    // Row 42 is the last of 43 and did not exist before, so this shows that output is clipped by
    // the new row count and not by 25.
    console_goto(0, 42);
    console_write("last");
    EXPECT_EQ("last", scripted_pc_row_text(42).substr(0, 4));
}

TEST(PcRows, EgaWithAnotherDisplayRefuses43RowsAndChangesNothing) {
    scripted_pc_start(ega_switches(8));
    console_write("kept");
    scripted_pc_clear_calls();
    // The geometry is refused before the first mode call. A mode set would clear the screen, so a
    // late refusal would lose the text.
    EXPECT_EQ(-1, console_set_rows(80, 43));
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_SET_MODE));
    EXPECT_EQ("kept", scripted_pc_row_text(0).substr(0, 4));
    EXPECT_EQ(25, scripted_pc_rows());
}

TEST(PcRows, VgaAt50RowsSelects400LinesAndThe8x8Font) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.shape = 0x000F;   // a block cursor of the 16-line font
    scripted_pc_start(pc);
    scripted_pc_clear_calls();
    ASSERT_EQ(0, console_set_rows(80, 50));
    const std::vector<pc_video_call>& calls = scripted_pc_calls();
    // The size of the list serves as "not found" for all three indexes, since no call can have it
    // as its position.
    size_t scan = calls.size(), set = calls.size(), font = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        // The high byte of AX is the function and the low byte of BX its subfunction. Only the
        // first scan line call is recorded, while the mode set and the font keep the last one
        // seen.
        if (calls[i].ax >> 8 == VIDEO_ALTERNATE && (calls[i].bx & 0xFF) == ALT_SCAN_LINES && scan == calls.size()) {
            scan = i;
            EXPECT_EQ(SCAN_LINES_400, calls[i].ax & 0xFF);
        }
        if (calls[i].ax >> 8 == VIDEO_SET_MODE) {
            set = i;
            EXPECT_EQ(0x03, calls[i].ax & 0xFF);
        }
        if (calls[i].ax >> 8 == VIDEO_CHARACTER_SET) {
            font = i;
            EXPECT_EQ(FONT_8X8, calls[i].ax & 0xFF);
        }
    }
    // The order matters to the BIOS: a scan line choice takes effect at the next mode set, and a
    // mode set loads its own font, so the 8x8 font must come last.
    EXPECT_LT(scan, set);
    EXPECT_LT(set, font);
    // Together with the two comparisons above this proves that all three calls were made: if the
    // font index is a real one, the smaller two are real as well.
    EXPECT_NE(calls.size(), font);
    EXPECT_EQ(50, scripted_pc_rows());
    EXPECT_EQ(0x0007, scripted_pc_shape());   // block (0, 15) of 16 lines is (0, 7) of 8
}

// The console remembers the underline as a logical shape and derives the lines from the font
// height each time: 13 and 14 of 16 lines become 6 and 7 of 8. Keeping the old numbers would put
// the cursor outside the smaller cell.
TEST(PcRows, VgaUnderlineBecomesLines6And7At50Rows) {
    scripted_pc_start(scripted_pc_vga());
    EXPECT_EQ(0x0D0E, scripted_pc_shape());
    EXPECT_EQ(SHAPE_DEFAULT_UNDERLINE, pc_console.logical_shape);
    ASSERT_EQ(0, console_set_rows(80, 50));
    EXPECT_EQ(0x0607, scripted_pc_shape());
}

TEST(PcRows, VgaBackTo25RowsPutsBrightBackgroundsAndTheBorderBack) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.mode_control = 0x09;   // blinking off: bright backgrounds
    pc.border = 3;
    scripted_pc_start(pc);
    // Start-up has to record this setting, and the border with it, because a mode set puts both
    // back to the BIOS defaults and the console can restore only what it noted earlier.
    EXPECT_TRUE(video.intensity);
    ASSERT_EQ(0, console_set_rows(80, 50));
    EXPECT_FALSE(scripted_pc_blinking());
    EXPECT_EQ(3, scripted_pc_border());
    scripted_pc_clear_calls();
    ASSERT_EQ(0, console_set_rows(80, 25));
    EXPECT_EQ(25, scripted_pc_rows());
    EXPECT_EQ(16, scripted_pc_char_height());
    EXPECT_EQ(400, scripted_pc_scan_lines());
    // At 25 rows the font that comes with the mode set is already the 16-line one, so no font is
    // loaded.
    EXPECT_EQ(0, scripted_pc_calls_of(VIDEO_CHARACTER_SET));
    EXPECT_FALSE(scripted_pc_blinking());
    EXPECT_EQ(3, scripted_pc_border());
    EXPECT_EQ(0x0D0E, scripted_pc_shape());
}

// Asking for the current size is not a shortcut. Callers get a fresh mode and an empty screen
// whether or not the row count changes.
TEST(PcRows, TheSameRowCountIsSetAgainAndClearsTheScreen) {
    scripted_pc_start(scripted_pc_vga());
    console_write("gone");
    scripted_pc_clear_calls();
    ASSERT_EQ(0, console_set_rows(80, 25));
    EXPECT_EQ(1, scripted_pc_calls_of(VIDEO_SET_MODE));
    EXPECT_EQ(std::string(80, ' '), scripted_pc_row_text(0));
}

TEST(PcRows, CgaAcceptsOnly25Rows) {
    scripted_pc_start(scripted_pc_cga());
    EXPECT_EQ(-1, console_set_rows(80, 50));
    EXPECT_EQ(-1, console_set_rows(80, 43));
    // The number of columns may still change as long as the rows stay at 25; mode 1 is the
    // 40-column text mode that the data area must show.
    EXPECT_EQ(0, console_set_rows(40, 25));
    EXPECT_EQ(40, scripted_pc_columns());
    EXPECT_EQ(0x01, scripted_pc_bda(BDA_VIDEO_MODE));
}

TEST(PcRows, CgaBlinkIsPutBackThroughTheModeControlPort) {
    scripted_pc_config pc = scripted_pc_cga();
    pc.mode_control = 0x09;
    scripted_pc_start(pc);
    ASSERT_EQ(0, console_set_rows(80, 25));
    // The CGA gets its blink setting back by one write to the port. The copy in the data area must
    // follow, since code that reads the setting looks there, and interrupts must be on again
    // afterwards.
    EXPECT_EQ(1, scripted_pc_mode_control_writes());
    EXPECT_FALSE(scripted_pc_blinking());
    EXPECT_EQ(0x09, scripted_pc_bda(BDA_MODE_CONTROL));
    EXPECT_TRUE(scripted_pc_interrupts_enabled());
}

TEST(PcRows, AMonochromeDisplayKeepsTheMonochromeTextMode) {
    scripted_pc_config pc = scripted_pc_ega();
    // The fields below have to agree with one another: monochrome controller, port, mode and
    // switches describe one machine on which detection still finds an EGA, but with a monochrome
    // display.
    pc.ega_mono = 1;   // the EGA drives a monochrome display
    pc.ega_switches = 0x0B;
    pc.crtc_mono = true;
    pc.crtc_color = false;
    pc.bda_crtc_port = CRTC_MONO;
    pc.mode = MODE_MONO_TEXT;
    scripted_pc_start(pc);
    EXPECT_EQ(ADAPTER_EGA, video.adapter);
    EXPECT_EQ(DISPLAY_MONO, video.display);
    // Refused because a monochrome display has only the 80-column text mode.
    EXPECT_EQ(-1, console_set_rows(40, 25));
    scripted_pc_clear_calls();
    ASSERT_EQ(0, console_set_rows(80, 25));
    // Makes sure there is a mode call to look at; otherwise the loop below would pass without
    // comparing anything.
    ASSERT_EQ(1, scripted_pc_calls_of(VIDEO_SET_MODE));
    for (const pc_video_call& call : scripted_pc_calls()) {
        if (call.ax >> 8 == VIDEO_SET_MODE) EXPECT_EQ(MODE_MONO_TEXT, call.ax & 0xFF);
    }
    EXPECT_EQ(MONO_TEXT_SEGMENT, video.text_segment);
    console_write("mono");
    EXPECT_EQ("mono", scripted_pc_row_text(0).substr(0, 4));
}

TEST(PcRows, PageOtherThanZeroReturnsToPageZero) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.page = 1;
    scripted_pc_start(pc);
    EXPECT_EQ(1, video.page);
    // Page 1 begins one page size into video memory, so the start offset equals the size. After
    // the mode set both the page number and the offset must be 0, or output would go to a page
    // that is not shown.
    EXPECT_EQ(video.page_size, video.page_start);
    ASSERT_EQ(0, console_set_rows(80, 25));
    EXPECT_EQ(0, video.page);
    EXPECT_EQ(0, video.page_start);
}

// One conversion of a hardware shape: the cell height, whether cursor emulation is off, and the
// adapter go in with it; the corrected hardware shape and the logical one come out.
struct shape_case {
    uint8_t height;
    bool native;
    uint8_t adapter;
    uint16_t physical_in;
    uint16_t physical_out;
    uint16_t logical;
};

TEST(PcShapes, ToLogicalShape) {
    const shape_case cases[] = {
        {16, false, ADAPTER_VGA, 0x0D0E, 0x0D0E, SHAPE_DEFAULT_UNDERLINE},
        {16, false, ADAPTER_VGA, 0x000F, 0x000F, 0x00F0},
        {16, false, ADAPTER_VGA, 0x0607, 0x0607, SHAPE_DEFAULT_UNDERLINE},   // within 8 lines
        {16, false, ADAPTER_VGA, 0x2607, 0x0607, SHAPE_DEFAULT_UNDERLINE},   // cursor-off bit dropped
        {16, false, ADAPTER_VGA, 0x0A0F, 0x0A0F, 0xA0F0},                      // three lines: custom
        {16, false, ADAPTER_VGA, 0x1011, 0x0D0E, SHAPE_DEFAULT_UNDERLINE},   // beyond the cell
        {14, false, ADAPTER_EGA, 0x0B0C, 0x0607, SHAPE_DEFAULT_UNDERLINE},   // emulated: 8-line cell
        {14, true, ADAPTER_EGA, 0x0B0C, 0x0B0C, SHAPE_DEFAULT_UNDERLINE},
        {8, false, ADAPTER_CGA, 0x0007, 0x0007, 0x00E0},
        {2, true, ADAPTER_EGA, 0x0809, 0x0000, SHAPE_DEFAULT_UNDERLINE},     // no room for a line
    };
    for (const shape_case& c : cases) {
        // The conversion reads height, emulation and adapter from the shared video state, so each
        // case starts from a clean one and cannot inherit values from the case before.
        video_state_reset();
        video.char_height = c.height;
        video.native_cursor = c.native;
        video.adapter = c.adapter;
        cursor_shapes shapes = to_logical_shape(c.physical_in);
        EXPECT_EQ(c.physical_out, shapes.physical) << std::hex << c.physical_in;
        EXPECT_EQ(c.logical, shapes.logical) << std::hex << c.physical_in;
    }
}

TEST(PcShapes, ToPhysicalShape) {
    struct {
        uint8_t height;
        bool native;
        uint8_t adapter;
        uint16_t logical;
        uint16_t physical;
    } const cases[] = {
        {8, true, ADAPTER_EGA, SHAPE_DEFAULT_UNDERLINE, 0x0607},
        {14, true, ADAPTER_EGA, SHAPE_DEFAULT_UNDERLINE, 0x0B0C},
        {16, false, ADAPTER_VGA, SHAPE_DEFAULT_UNDERLINE, 0x0D0E},
        {14, false, ADAPTER_EGA, SHAPE_DEFAULT_UNDERLINE, 0x0607},   // emulation: 8 lines
        {2, true, ADAPTER_VGA, SHAPE_DEFAULT_UNDERLINE, 0x0000},
        {8, false, ADAPTER_VGA, 0x00F0, 0x0007},
        {16, false, ADAPTER_VGA, 0x00F0, 0x000F},
        {16, false, ADAPTER_VGA, 0x80F0, 0x080F},
    };
    for (const auto& c : cases) {
        video_state_reset();
        video.char_height = c.height;
        video.native_cursor = c.native;
        video.adapter = c.adapter;
        EXPECT_EQ(c.physical, to_physical_shape(c.logical)) << std::hex << c.logical << " h " << std::dec
                                                             << int(c.height);
    }
}

TEST(PcRetrace, TogglingBitsPassAndAStillPortFailsWithinTheTimer) {
    scripted_pc_reset(scripted_pc_cga());
    EXPECT_TRUE(test_retrace(0x3DA));
    EXPECT_FALSE(test_retrace(0x3BA));   // monochrome status ports give no retrace
    scripted_pc_config still = scripted_pc_cga();
    // The status bits never change on this machine, so a loop that waits for them without a limit
    // would hang; the test must give up and return false.
    still.status_toggles = false;
    scripted_pc_reset(still);
    EXPECT_FALSE(test_retrace(0x3DA));   // returns: bounded by the timer tick
}

TEST(PcRetrace, RetraceModeByAdapter) {
    scripted_pc_start(scripted_pc_cga());
    EXPECT_EQ(RETRACE_WAIT, video.retrace_mode);
    scripted_pc_start(scripted_pc_vga());
    EXPECT_EQ(RETRACE_ANY_TIME, video.retrace_mode);
    scripted_pc_start(scripted_pc_mda());
    EXPECT_EQ(RETRACE_NONE, video.retrace_mode);
    // The adapter alone does not decide: this is still a CGA, but its status port failed the
    // retrace test, so the writer must not wait for a signal that never comes.
    scripted_pc_config still = scripted_pc_cga();
    still.status_toggles = false;
    scripted_pc_start(still);
    EXPECT_EQ(RETRACE_NONE, video.retrace_mode);
}

TEST(PcCapture, StartUpSettingsAndGeometry) {
    scripted_pc_config pc = scripted_pc_vga();
    pc.rows = 50;
    pc.video_control = 0x61;
    pc.border = 5;
    scripted_pc_start(pc);
    uint8_t cols = 0, rows = 0;
    console_size(&cols, &rows);
    EXPECT_EQ(80, cols);
    EXPECT_EQ(50, rows);
    // 400 scan lines shared by 50 rows leave 8 lines for each character. The geometry comes from
    // the running machine and no mode is set to obtain it.
    EXPECT_EQ(8, video.char_height);
    EXPECT_TRUE(video.native_cursor);
    EXPECT_EQ(5, video.border);
    EXPECT_FALSE(video.intensity);
    EXPECT_TRUE(video.refresh_on);
    scripted_pc_config mda = scripted_pc_mda();
    mda.bda_rows = false;   // an MDA's BIOS keeps no row count
    scripted_pc_start(mda);
    // The variables still hold 80 and 50 from the first machine, so 25 here is a new answer:
    // without a stored row count the console assumes 25 rows.
    console_size(&cols, &rows);
    EXPECT_EQ(25, rows);
    EXPECT_EQ(14, video.char_height);
    EXPECT_EQ(MONO_TEXT_SEGMENT, video.text_segment);
    EXPECT_EQ(CRTC_MONO, video.crtc_port);
}

}  // namespace
