// The display hardware: adapter detection, the start-up capture, text modes with their
// fonts, and the display settings put back after a mode set.
#include "console/video_state.h"

#include "console/console.h"
#include "console/pc_bios.h"
#include "console/text_engine.h"

namespace {

// Before the first console_init: nothing known, nothing decided.
constexpr display_state initial_video = {
    0, 0,                                                           // page size, start
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},   // position_cache
    0xFFFF,                                                         // shape_cache
    0, CRTC_COLOR, 0, 0, 8, 3, 80, 25,                              // page .. rows
    0xFF, 0, 0, 0xFF,                                               // applied settings
    COLOR_TEXT_SEGMENT, 0xFF, 0,                                    // segment, adapter, display
    0xFF, 0xFF, 0, 80, 25,                                          // retrace .. requested
    0, 0, 1, 0,                                                     // settings found at start
};

}  // namespace

display_state video = initial_video;

namespace {

const uint8_t COMBINATION_EGA_COLOR = 4;   // display combination code: EGA on a colour display, probe
const uint8_t EGA_CODE = 0x80;   // geometry display code of an EGA: 80h + display type
const uint8_t EGA_SWITCH_MASK = 0x0F;
const uint8_t EGA_SECONDARY_SWITCHES = 6;   // switch settings 6..11 repeat 0..5 with the EGA secondary
const uint8_t EGA_NATIVE_HEIGHT = 14;   // the EGA's cursor emulation suits the 8x14 font only
const uint8_t DEFAULT_MONO_HEIGHT = 14;   // cell heights when the data area has none (MDA, CGA)
const uint8_t DEFAULT_COLOR_HEIGHT = 8;
const uint8_t DEFAULT_ROWS = 25;
const uint8_t CURSOR_LINE_MASK = 0x1F;   // the scan line bits of a cursor start or end byte
const uint8_t ROUND_CELL = 8;   // shapes within the first 8 lines count in an 8-line cell
const uint8_t ROUND_UNDERLINE_START = 6;   // the default underline of an 8-line cell: lines 6, 7
const uint8_t UNDERLINE_ABOVE_BOTTOM = 3;   // of a taller cell: lines h - 3 and h - 2
const uint8_t WIDE_COLUMNS = 80;
const uint8_t NARROW_COLUMNS = 40;
const uint8_t MODE_GREY_40 = 0x00;   // 40 x 25 text, colour burst off
const uint8_t MODE_GREY_80 = 0x02;   // 80 x 25 text, colour burst off
const uint8_t MODE_COLOR_80 = 0x03;   // 80 x 25 colour text
const uint8_t MODE_80_COLUMNS = 0x02;   // modes 2 and 3 are modes 0 and 1 with 80 columns
const uint8_t SCAN_LINES_KEEP = 0xFF;   // no scan-line selection

const uint16_t CRTC_SETTLE = 512;          // loop turns between writing and reading back
const uint8_t  RETRACE_TICKS = 2;   // a retrace bit must change within two ticks
const uint32_t RETRACE_POLL_LIMIT = 0x400000;   // polls at most, should the timer stand still

const adapter_pair NO_ADAPTER = {ADAPTER_UNKNOWN, DISPLAY_MONO};

// Adapter and display of the display combination codes 0..12 (10/1A00 BL, BH).
const adapter_pair display_codes[13] = {
    {ADAPTER_UNKNOWN, DISPLAY_MONO},          // 0 no display
    {ADAPTER_MDA, DISPLAY_MONO},              // 1 MDA
    {ADAPTER_CGA, DISPLAY_COLOR},             // 2 CGA
    {ADAPTER_UNKNOWN, DISPLAY_MONO},          // 3 reserved
    {ADAPTER_UNKNOWN, DISPLAY_MONO},          // 4 EGA, colour display: probed instead
    {ADAPTER_EGA, DISPLAY_MONO},              // 5 EGA, monochrome display
    {ADAPTER_UNKNOWN, DISPLAY_MONO},          // 6 PGA
    {ADAPTER_VGA, DISPLAY_ANALOG_MONO},       // 7 VGA, analog monochrome
    {ADAPTER_VGA, DISPLAY_ANALOG_COLOR},      // 8 VGA, analog colour
    {ADAPTER_UNKNOWN, DISPLAY_MONO},          // 9 reserved
    {ADAPTER_MCGA, DISPLAY_COLOR},            // 10 MCGA, digital colour
    {ADAPTER_MCGA, DISPLAY_ANALOG_MONO},      // 11 MCGA, analog monochrome
    {ADAPTER_MCGA, DISPLAY_ANALOG_COLOR},     // 12 MCGA, analog colour
};

// The text geometries other than 25 rows: row count and display code (the adapter
// class, or EGA_CODE + display type for an EGA).
struct geometry {
    uint8_t rows;
    uint8_t code;
};

const geometry geometry_table[7] = {
    {50, ADAPTER_VGA},
    {28, ADAPTER_VGA},
    {43, EGA_CODE + DISPLAY_ECD_350},
    {50, ADAPTER_MCGA},
    {12, ADAPTER_VGA},
    {14, ADAPTER_VGA},
    {14, EGA_CODE + DISPLAY_ECD_200},
};

// Scan lines (VGA) and font of each geometry other than 25 rows, first match.
struct mode_font {
    uint8_t rows;
    uint8_t code;         // display code as in geometry_table
    uint8_t scan_lines;   // 10/12 BL=30h selection on a VGA
    uint8_t font;         // 10/11 font code
};

const mode_font mode_fonts[7] = {
    {14, EGA_CODE + DISPLAY_ECD_200, SCAN_LINES_KEEP, FONT_8X14},
    {43, EGA_CODE + DISPLAY_ECD_350, SCAN_LINES_KEEP, FONT_8X8},
    {50, ADAPTER_MCGA, SCAN_LINES_KEEP, FONT_MCGA_8X8},
    {12, ADAPTER_VGA, SCAN_LINES_200, FONT_8X16},
    {14, ADAPTER_VGA, SCAN_LINES_200, FONT_8X14},
    {28, ADAPTER_VGA, SCAN_LINES_400, FONT_8X14},
    {50, ADAPTER_VGA, SCAN_LINES_400, FONT_8X8},
};

uint8_t bios_byte(uint16_t offset) { return pc_peek(BIOS_DATA_SEGMENT, offset); }

bool is_vga(void) { return video.adapter == ADAPTER_VGA; }
bool is_ega(void) { return video.adapter == ADAPTER_EGA; }

// The display code of the primary display for the geometry tables.
uint8_t display_code(void) {
    return is_ega() ? static_cast<uint8_t>(EGA_CODE + video.display) : video.adapter;
}

adapter_pair from_code(uint8_t code) {
    if (code < 1 || code > 12) return NO_ADAPTER;
    return display_codes[code];
}

// Rows and cell height of the current mode from the data area; an adapter whose BIOS
// keeps no row count there gives 25 rows.
void read_rows(void) {
    uint8_t height = bios_byte(BDA_CHAR_HEIGHT);
    if (height != 0) {
        video.requested_rows = static_cast<uint8_t>(bios_byte(BDA_ROWS_MINUS_ONE) + 1);
        video.char_height = height;
    } else {
        video.requested_rows = DEFAULT_ROWS;
        video.char_height = video.mode == MODE_MONO_TEXT ? DEFAULT_MONO_HEIGHT : DEFAULT_COLOR_HEIGHT;
    }
}

uint8_t read_border(void) {
    dos_regs regs = video_call(VIDEO_PALETTE, PALETTE_GET_BORDER);
    video_int(&regs);
    return high(regs.bx);
}

// Polls a status bit until it changes; false when the BIOS timer passes two ticks first.
bool bit_changes(uint16_t port, uint8_t bit) {
    uint8_t first = static_cast<uint8_t>(pc_in(port) & bit);
    uint8_t start = bios_byte(BDA_TIMER_TICKS);
    for (uint32_t polls = 0; polls < RETRACE_POLL_LIMIT; ++polls) {
        if (static_cast<uint8_t>(pc_in(port) & bit) != first) return true;
        if (static_cast<uint8_t>(bios_byte(BDA_TIMER_TICKS) - start) >= RETRACE_TICKS) return false;
    }
    return false;
}

// Waits, bounded by the timer, until a status bit is set.
void wait_for_bit(uint16_t port, uint8_t bit) {
    uint8_t start = bios_byte(BDA_TIMER_TICKS);
    for (uint32_t polls = 0; polls < RETRACE_POLL_LIMIT; ++polls) {
        if (pc_in(port) & bit) return;
        if (static_cast<uint8_t>(bios_byte(BDA_TIMER_TICKS) - start) >= RETRACE_TICKS) return;
    }
}

// The cell height the shape conversions count in: the BIOS's cursor emulation of an
// EGA, CGA or MCGA takes shapes in an 8-line cell.
uint8_t shape_height(void) {
    if (!video.native_cursor && !is_vga()) return ROUND_CELL;
    return video.char_height;
}

uint16_t default_underline(uint8_t height) {
    if (height == ROUND_CELL) return make_word(ROUND_UNDERLINE_START, ROUND_UNDERLINE_START + 1);
    if (height < UNDERLINE_ABOVE_BOTTOM) return 0;
    return make_word(static_cast<uint8_t>(height - UNDERLINE_ABOVE_BOTTOM),
                     static_cast<uint8_t>(height - UNDERLINE_ABOVE_BOTTOM + 1));
}

// Changes the mode-control value of an MDA or CGA (data area copy and port) while the
// display is in its vertical retrace, with interrupts off between read and write.
void change_mode_control(uint8_t bits, bool set) {
    uint16_t status = static_cast<uint16_t>(video.crtc_port + CRTC_STATUS);
    if (video.retrace_mode != RETRACE_NONE) wait_for_bit(status, STATUS_VERTICAL);
    pc_disable_interrupts();
    uint8_t value = bios_byte(BDA_MODE_CONTROL);
    value = set ? static_cast<uint8_t>(value | bits) : static_cast<uint8_t>(value & ~bits);
    pc_poke(BIOS_DATA_SEGMENT, BDA_MODE_CONTROL, value);
    pc_out(static_cast<uint16_t>(video.crtc_port + CRTC_MODE_CONTROL), value);
    pc_enable_interrupts();
}

void set_emulation_bit(bool off) {
    uint8_t value = bios_byte(BDA_VIDEO_CONTROL);
    value = off ? static_cast<uint8_t>(value | VIDEO_CONTROL_NO_EMULATION)
                : static_cast<uint8_t>(value & ~VIDEO_CONTROL_NO_EMULATION);
    pc_poke(BIOS_DATA_SEGMENT, BDA_VIDEO_CONTROL, value);
}

// ---- the steps of apply_display_state ----

void apply_refresh(void) {
    if (is_ega()) return;
    uint8_t wanted = video.refresh_on ? REFRESH_ON : 0;
    if (video.refresh_applied == wanted) return;
    video.refresh_applied = wanted;
    if (is_vga() || video.adapter == ADAPTER_UNKNOWN) {
        dos_regs regs = video_call(VIDEO_ALTERNATE, video.refresh_on ? 0 : 1);
        regs.bx = ALT_REFRESH;
        video_int(&regs);
    } else {
        change_mode_control(MODE_CONTROL_REFRESH, video.refresh_on);
    }
}

void apply_page(void) {
    if (video.page == video.shown_page) return;
    dos_regs regs = video_call(VIDEO_SELECT_PAGE, video.page);
    video_int(&regs);
    video.shown_page = video.page;
    video.page_start = static_cast<uint16_t>(video.page * video.page_size);
}

void apply_blink(void) {
    uint8_t wanted = video.intensity ? 1 : 0;
    if (video.blink_applied == wanted) return;
    video.blink_applied = wanted;
    if (video.adapter == ADAPTER_MDA || video.adapter == ADAPTER_CGA) {
        change_mode_control(MODE_CONTROL_BLINK, !video.intensity);
    } else {
        dos_regs regs = video_call(VIDEO_PALETTE, PALETTE_BLINK);
        regs.bx = video.intensity ? 0 : 1;
        video_int(&regs);
    }
}

void apply_border(void) {
    uint8_t wanted = video.border;
    if (video.mode == MODE_MONO_TEXT) {
        video.border_applied = wanted;
        video.border = 0;
        return;
    }
    if (video.border_applied == wanted) return;
    video.border_applied = wanted;
    dos_regs regs;
    if (is_ega() || is_vga()) {
        regs = video_call(VIDEO_PALETTE, PALETTE_SET_BORDER);
        regs.bx = make_word(wanted, 0);
    } else {
        regs = video_call(VIDEO_SET_COLORS, 0);
        regs.bx = wanted;
    }
    video_int(&regs);
}

void apply_emulation(void) {
    uint8_t wanted = video.native_cursor ? EMULATION_OFF : 0;
    if (is_vga()) {
        if (video.emulation_applied == wanted) return;
        dos_regs regs = video_call(VIDEO_ALTERNATE, video.native_cursor ? 1 : 0);
        regs.bx = ALT_CURSOR_EMULATION;
        video_int(&regs);
        video.shape_cache = UNKNOWN_WORD;
    } else if (is_ega()) {
        if (video.emulation_applied == wanted) return;
        set_emulation_bit(video.native_cursor != 0);
    } else {
        video.native_cursor = video.adapter == ADAPTER_MDA ? 1 : 0;
        wanted = video.native_cursor ? EMULATION_OFF : 0;
    }
    video.emulation_applied = wanted;
}

void apply_cursor(void) {
    uint16_t shape = static_cast<uint16_t>(to_physical_shape(pc_console.logical_shape) |
                                           (pc_console.shown_shape & SHAPE_CURSOR_OFF));
    if (shape != video.shape_cache) {
        dos_regs regs = video_call(VIDEO_SET_SHAPE, 0);
        regs.cx = shape;
        video_int(&regs);
        video.shape_cache = shape;
    }
    uint8_t page = static_cast<uint8_t>(video.page & (PAGE_COUNT - 1));
    if (pc_console.last_position != video.position_cache[page]) {
        dos_regs regs = video_call(VIDEO_SET_POSITION, 0);
        regs.bx = make_word(video.page, 0);
        regs.dx = pc_console.last_position;
        video_int(&regs);
        video.position_cache[page] = pc_console.last_position;
    }
}

// The state of the BIOS data area after a mode set.
void read_back_mode(void) {
    uint8_t bytes[BDA_VIDEO_STATE_BYTES];
    for (uint16_t i = 0; i < BDA_VIDEO_STATE_BYTES; ++i) {
        bytes[i] = bios_byte(static_cast<uint16_t>(BDA_PAGE_SIZE + i));
    }
    auto word_at = [&bytes](uint16_t offset) {
        uint16_t at = static_cast<uint16_t>(offset - BDA_PAGE_SIZE);
        return make_word(bytes[at + 1], bytes[at]);
    };
    video.page_size = word_at(BDA_PAGE_SIZE);
    video.page_start = word_at(BDA_PAGE_START);
    for (uint16_t p = 0; p < PAGE_COUNT; ++p) {
        video.position_cache[p] = word_at(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * p));
    }
    video.shown_page = bytes[BDA_ACTIVE_PAGE - BDA_PAGE_SIZE];
    video.crtc_port = word_at(BDA_CRTC_PORT);
    video.mode_reg = bytes[BDA_MODE_CONTROL - BDA_PAGE_SIZE];
    video.palette_reg = bytes[BDA_PALETTE - BDA_PAGE_SIZE];
    video.shape_cache = UNKNOWN_WORD;
    video.mode = static_cast<uint8_t>(bios_byte(BDA_VIDEO_MODE) & ~MODE_KEEP_SCREEN);
    read_rows();
    video.cols = video.requested_cols = bios_byte(BDA_COLUMNS);
    video.rows = video.requested_rows;
}

}  // namespace

void video_state_reset(void) { video = initial_video; }

adapter_detection detect_adapter(void) {
    dos_regs regs = video_call(VIDEO_COMBINATION, 0);
    video_int(&regs);
    if (low(regs.ax) == COMBINATION_SUPPORTED) {
        uint8_t primary = low(regs.bx), secondary = high(regs.bx);
        if (primary != COMBINATION_EGA_COLOR && secondary != COMBINATION_EGA_COLOR) {
            return adapter_detection{from_code(primary), from_code(secondary)};
        }
    }
    adapter_pair mono = NO_ADAPTER, color = NO_ADAPTER;
    if (probe_crtc(CRTC_MONO)) mono = adapter_pair{ADAPTER_MDA, DISPLAY_MONO};
    if (probe_crtc(CRTC_COLOR)) color = adapter_pair{ADAPTER_CGA, DISPLAY_COLOR};
    regs = video_call(VIDEO_ALTERNATE, 0);
    regs.bx = ALT_EGA_INFO;
    video_int(&regs);
    if (low(regs.bx) < ALT_EGA_INFO) {
        uint8_t switches = static_cast<uint8_t>(regs.cx & EGA_SWITCH_MASK);
        if (switches >= EGA_SECONDARY_SWITCHES) switches = static_cast<uint8_t>(switches - EGA_SECONDARY_SWITCHES);
        if (switches == 0) switches = 1;
        if (high(regs.bx) == 0) {
            color = adapter_pair{ADAPTER_EGA, switches};
        } else {
            mono = adapter_pair{ADAPTER_EGA, DISPLAY_MONO};
        }
    }
    if (pc_peek_word(BIOS_DATA_SEGMENT, BDA_CRTC_PORT) == CRTC_MONO) return adapter_detection{mono, color};
    return adapter_detection{color, mono};
}

// A controller answers when the cursor location register keeps an inverted value.
bool probe_crtc(uint16_t index_port) {
    uint16_t data = static_cast<uint16_t>(index_port + CRTC_DATA);
    pc_out(index_port, CRTC_CURSOR_LOW);
    uint8_t old = pc_in(data);
    uint8_t inverted = static_cast<uint8_t>(~old);
    pc_out(data, inverted);
    pc_delay(CRTC_SETTLE);
    uint8_t now = pc_in(data);
    pc_out(data, old);
    return now == inverted;
}

bool test_retrace(uint16_t status_port) {
    if (status_port < STATUS_COLOR) return false;
    return bit_changes(status_port, STATUS_RETRACE) && bit_changes(status_port, STATUS_VERTICAL);
}

bool valid_geometry(uint8_t columns, uint8_t rows) {
    if (columns == WIDE_COLUMNS && rows == DEFAULT_ROWS) return true;
    if (columns == NARROW_COLUMNS && rows == DEFAULT_ROWS) return video.display != DISPLAY_MONO;
    uint8_t code = display_code();
    for (const geometry& entry : geometry_table) {
        if (entry.rows == rows && entry.code == code) return true;
    }
    return false;
}

void set_text_mode(void) {
    if (video.requested_cols == video.cols && video.requested_rows == video.rows) return;
    uint8_t mode = video.mode;
    uint8_t scan_lines = SCAN_LINES_KEEP;
    if (is_vga()) scan_lines = SCAN_LINES_400;
    uint8_t font = FONT_NONE;
    if (valid_geometry(video.requested_cols, video.requested_rows)) {
        // The monochrome text mode stays; a colour mode becomes 80 or 40 columns of
        // colour (mode 3, 1) or of grey (mode 2, 0) as it was.
        if (mode != MODE_MONO_TEXT) {
            mode = (mode == MODE_GREY_40 || mode == MODE_GREY_80) ? MODE_GREY_80 : MODE_COLOR_80;
            if (video.requested_cols == NARROW_COLUMNS) mode = static_cast<uint8_t>(mode & ~MODE_80_COLUMNS);
        }
        uint8_t code = display_code();
        for (const mode_font& entry : mode_fonts) {
            if (entry.rows == video.requested_rows && entry.code == code) {
                font = entry.font;
                if (entry.scan_lines != SCAN_LINES_KEEP) scan_lines = entry.scan_lines;
                break;
            }
        }
    }
    if (is_vga()) {
        dos_regs regs = video_call(VIDEO_ALTERNATE, scan_lines);
        regs.bx = ALT_SCAN_LINES;
        video_int(&regs);
    }
    dos_regs regs = video_call(VIDEO_SET_MODE, static_cast<uint8_t>(mode & ~MODE_KEEP_SCREEN));
    video_int(&regs);
    if (font != FONT_NONE) {
        regs = video_call(VIDEO_CHARACTER_SET, font);
        video_int(&regs);
    }
    read_back_mode();
    if (is_ega() || is_vga() || video.adapter == ADAPTER_UNKNOWN) {
        video.emulation_applied = (bios_byte(BDA_VIDEO_CONTROL) & VIDEO_CONTROL_NO_EMULATION) ? EMULATION_OFF : 0;
        if (is_ega() && video.char_height != EGA_NATIVE_HEIGHT) {
            video.native_cursor = 1;
            apply_emulation();
        }
    }
    video.refresh_applied = (video.mode_reg & MODE_CONTROL_REFRESH) ? REFRESH_ON : 0;
    video.blink_applied = (video.mode_reg & MODE_CONTROL_BLINK) ? 0 : 1;
    if (is_vga()) {
        video.border_applied = read_border();
        video.refresh_applied = APPLIED_UNKNOWN;
    } else {
        video.border_applied = APPLIED_UNKNOWN;
    }
    if (!test_retrace(static_cast<uint16_t>(video.crtc_port + CRTC_STATUS))) video.retrace_mode = RETRACE_NONE;
}

void apply_display_state(void) {
    set_text_mode();
    apply_refresh();
    apply_page();
    apply_blink();
    apply_border();
    apply_emulation();
    apply_cursor();
}

cursor_shapes to_logical_shape(uint16_t physical) {
    uint8_t start = static_cast<uint8_t>(high(physical) & CURSOR_LINE_MASK);
    uint8_t end = static_cast<uint8_t>(low(physical) & CURSOR_LINE_MASK);
    uint8_t height = (start < ROUND_CELL && end < ROUND_CELL) ? ROUND_CELL : shape_height();
    bool underline;
    if (start >= height || end >= height) {
        underline = true;
    } else {
        uint8_t middle = static_cast<uint8_t>((end + 1) / 2);
        if (start < middle || end < middle) {
            underline = false;
        } else {
            underline = end == start || end == start + 1;
        }
    }
    if (underline) return cursor_shapes{default_underline(height), SHAPE_DEFAULT_UNDERLINE};
    uint8_t logical_start = static_cast<uint8_t>((start * 256 + height - 1) / height);
    uint8_t logical_end = static_cast<uint8_t>((end * 256 + height - 1) / height);
    return cursor_shapes{make_word(start, end), make_word(logical_start, logical_end)};
}

uint16_t to_physical_shape(uint16_t logical) {
    uint8_t height = shape_height();
    if (logical == SHAPE_DEFAULT_UNDERLINE) return default_underline(height);
    return make_word(static_cast<uint8_t>(high(logical) * height / 256),
                     static_cast<uint8_t>(low(logical) * height / 256));
}

void capture_display_state(bool first_capture) {
    if (first_capture) {
        video.refresh_applied = APPLIED_UNKNOWN;
        video.border_applied = APPLIED_UNKNOWN;
    }
    dos_regs regs = video_call(VIDEO_GET_MODE, 0);
    video_int(&regs);
    video.mode = static_cast<uint8_t>(low(regs.ax) & ~MODE_KEEP_SCREEN);
    video.requested_cols = high(regs.ax);
    video.page = video.shown_page = high(regs.bx);
    video.text_segment = video.mode == MODE_MONO_TEXT ? MONO_TEXT_SEGMENT : COLOR_TEXT_SEGMENT;
    read_rows();
    video.page_size = pc_peek_word(BIOS_DATA_SEGMENT, BDA_PAGE_SIZE);
    video.page_start = static_cast<uint16_t>(video.page * video.page_size);
    adapter_detection found = detect_adapter();
    video.adapter = found.primary.adapter;
    video.display = found.primary.display;
    video.crtc_port = video.display == DISPLAY_MONO ? CRTC_MONO : CRTC_COLOR;
    if (!test_retrace(static_cast<uint16_t>(video.crtc_port + CRTC_STATUS))) {
        video.retrace_mode = RETRACE_NONE;
    } else if (video.retrace_mode == RETRACE_NONE) {
        video.retrace_mode = video.adapter == ADAPTER_CGA ? RETRACE_WAIT : RETRACE_ANY_TIME;
    }
    video.mode_reg = bios_byte(BDA_MODE_CONTROL);
    video.palette_reg = bios_byte(BDA_PALETTE);
    video.intensity = (video.mode_reg & MODE_CONTROL_BLINK) ? 0 : 1;
    if (is_vga()) {
        video.refresh_on = video.refresh_applied != 0;
    } else if (is_ega()) {
        video.refresh_on = 1;
    } else {
        video.refresh_on = (video.mode_reg & MODE_CONTROL_REFRESH) ? 1 : 0;
    }
    switch (video.adapter) {
    case ADAPTER_MDA: video.native_cursor = 1; break;
    case ADAPTER_CGA:
    case ADAPTER_MCGA: video.native_cursor = 0; break;
    default: video.native_cursor = bios_byte(BDA_VIDEO_CONTROL) & VIDEO_CONTROL_NO_EMULATION; break;
    }
    if (is_vga()) {
        video.border = read_border();
    } else {
        video.border = video.border_applied != APPLIED_UNKNOWN ? video.border_applied : 0;
    }
    video.cols = video.requested_cols;
    video.rows = video.requested_rows;
    video.blink_applied = video.intensity;
    video.emulation_applied = video.native_cursor ? EMULATION_OFF : 0;
    if (is_vga()) {
        video.border_applied = video.border;
    } else {
        video.refresh_applied = video.refresh_on ? REFRESH_ON : 0;
    }
}

int switch_rows(uint8_t columns, uint8_t rows) {
    if (!valid_geometry(columns, rows)) return -1;
    video.page = 0;
    pc_console.last_position = 0;
    video.cols = 0;
    video.rows = 0;
    video.requested_cols = columns;
    video.requested_rows = rows;
    apply_display_state();
    return 0;
}
