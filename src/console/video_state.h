// What the DOS console knows about the display hardware: the adapter and display, the
// text mode and its geometry, the cell height and the display settings found at start;
// adapter detection, row-count switching and putting the settings back after a mode set.
#pragma once
#include <stdint.h>

// The display hardware's state for the whole run.
struct display_state {
    uint16_t page_size;             // bytes per display page (0040:004C)
    uint16_t page_start;            // video memory offset of the console's page
    uint16_t position_cache[8];     // per page, cursor position last given to the BIOS; FFFFh unknown
    uint16_t shape_cache;           // cursor shape last given to the BIOS; FFFFh unknown
    uint8_t  shown_page;            // the page the BIOS shows
    uint16_t crtc_port;             // CRT controller index port: 3B4h or 3D4h
    uint8_t  mode_reg;              // copy of the BIOS's mode-control value (0040:0065)
    uint8_t  palette_reg;           // copy of 0040:0066
    uint8_t  char_height;           // scan lines per character cell
    uint8_t  mode;                  // current BIOS video mode, bit 7 cleared
    uint8_t  cols;                  // current screen geometry
    uint8_t  rows;
    uint8_t  border_applied;        // border colour the hardware shows; FFh unknown
    uint8_t  blink_applied;         // 1 bright backgrounds known set, 0 blinking
    uint8_t  emulation_applied;     // 80h cursor emulation known off, 0 on
    uint8_t  refresh_applied;       // 8 refresh known on, 0 off, FFh unknown
    uint16_t text_segment;          // text video memory: B000h in mode 7, else B800h
    uint8_t  adapter;               // adapter class (console.h), FFh none recognised
    uint8_t  display;               // display type (display_type), or an EGA's switch value 1..3
    uint8_t  retrace_mode;          // 0 touch at any time, 1 wait for retrace (CGA), FFh never wait
    uint8_t  output_method;         // FFh undetermined, 1 direct, 2 BIOS (test failed), 0 BIOS asked
    uint8_t  page;                  // the page the console writes to
    uint8_t  requested_cols;        // geometry to set
    uint8_t  requested_rows;
    uint8_t  intensity;             // bright backgrounds instead of blinking, as found at start
    uint8_t  border;                // border colour to keep, as found at start; 0 none found
    uint8_t  refresh_on;            // display refresh on, as found at start
    uint8_t  native_cursor;         // shapes in the font's own scan lines (emulation off)
};

extern display_state video;

// Display types of display_state::display.
enum : uint8_t {   // display types of display_state::display
    DISPLAY_MONO = 0,
    DISPLAY_COLOR = 1,
    DISPLAY_ECD_200 = 2,            // EGA, enhanced colour display at 200 lines
    DISPLAY_ECD_350 = 3,            // EGA, enhanced colour display at 350 lines
    DISPLAY_ANALOG_COLOR = 4,
    DISPLAY_ANALOG_MONO = 5,
};

enum : uint8_t {
    ADAPTER_UNKNOWN = 0xFF,         // display_state::adapter when none is recognised
    RETRACE_ANY_TIME = 0,
    RETRACE_WAIT = 1,
    RETRACE_NONE = 0xFF,
    OUTPUT_BIOS_ASKED = 0,
    OUTPUT_DIRECT = 1,
    OUTPUT_BIOS_FORCED = 2,
    OUTPUT_UNDETERMINED = 0xFF,
    EMULATION_OFF = 0x80,
    REFRESH_ON = 0x08,
    APPLIED_UNKNOWN = 0xFF,
};

// An adapter and the display it drives.
struct adapter_pair {
    uint8_t adapter;                // adapter class or ADAPTER_UNKNOWN
    uint8_t display;
};

struct adapter_detection {
    adapter_pair primary;
    adapter_pair secondary;
};

// A physical cursor shape and its logical form (1/256 of the cell, or the underline mark).
struct cursor_shapes {
    uint16_t physical;
    uint16_t logical;
};

// Back to the values before the first console_init (used by the unit tests as well).
void video_state_reset(void);

adapter_detection detect_adapter(void);
bool probe_crtc(uint16_t index_port);
bool test_retrace(uint16_t status_port);
bool valid_geometry(uint8_t columns, uint8_t rows);
void set_text_mode(void);
void apply_display_state(void);
cursor_shapes to_logical_shape(uint16_t physical);
uint16_t to_physical_shape(uint16_t logical);

// The start-up capture, the first half of console_init. first_capture: console_init
// itself rather than the re-initialisation after a row switch.
void capture_display_state(bool first_capture);
// console_set_rows up to the re-initialisation: 0 done, -1 the geometry is not valid.
int switch_rows(uint8_t columns, uint8_t rows);
