// The scripted PC: the hardware layer of console/pc_bios.h for the unit tests, a PC
// described by the test (adapter, display, BIOS answers, ports, BIOS data area, text
// video memory), so that the PC text engine and the video state run on the host.
//
// Typical use:
//     scripted_pc_config pc = scripted_pc_ega();   // or _vga, _cga, _mda, ...
//     pc.cursor = 0x0500;                          // hardware cursor at row 5, column 0
//     scripted_pc_start(pc);                       // console_note_attribute + console_init
//     console_write("abc");
//     EXPECT_EQ("abc", scripted_pc_row_text(5).substr(0, 3));
//     EXPECT_EQ(1, scripted_pc_calls_of(0x09));    // BIOS writes (AH = 09h)
//
// Model (what the BIOS of each adapter does, simplified where the engine cannot tell):
// - Memory: text video memory B000:0000..BFFF:000F as one 64 KB array (B800h is its
//   second half); the BIOS data area at 0040h. The screen the BIOS shows is that memory,
//   or, with video_memory_is_screen false, a separate memory that only the BIOS reaches
//   (direct stores then land in the first, invisible one).
// - INT 10h: 00 (mode set: geometry, cursor, page and data area as the adapter's BIOS
//   leaves them; blinking on, border 0), 01, 02, 03, 05, 06, 08, 09, 0A, 0B, 0E, 0F,
//   10/01, 10/03, 10/08 (VGA), 11 (font load: rows = scan lines / font height), 12 with
//   BL = 10h (EGA and VGA, when ega_info), 30h, 34h, 36h (VGA), 1A00 (when combination).
//   Services an adapter lacks leave the registers unchanged.
// - Ports: CRT controllers at 3B4h/3D4h (present or not), whose registers keep what is
//   written; the status ports 3BAh/3DAh toggle bit 0 on every read and bit 3 every
//   eighth read (status_toggles), else always read 0; mode-control writes are recorded.
// - The timer tick byte 0040:006C advances by one every ticks_every reads of it.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

enum class pc_adapter { none, mda, cga, ega, mcga, vga };

struct scripted_pc_config {
    pc_adapter adapter = pc_adapter::vga;
    bool combination = true;                // 10/1A00 answers
    uint8_t combination_primary = 8;        // BL: VGA with analog colour display
    uint8_t combination_secondary = 0;      // BH
    bool ega_info = true;                   // 10/12 BL=10h answers
    uint8_t ega_mono = 0;                   // its BH: 0 colour display, 1 monochrome
    uint8_t ega_switches = 9;               // its CL: 9 = enhanced colour display, 350 lines
    bool crtc_mono = false;                 // a CRT controller answers at 3B4h
    bool crtc_color = true;                 // ... at 3D4h
    uint16_t bda_crtc_port = 0x3D4;         // 0040:0063
    bool status_toggles = true;             // the retrace bits of the status ports change
    bool bda_rows = true;                   // the BIOS keeps 0040:0084 and 0085 (EGA and later)
    uint8_t mode = 3;                       // the text mode at start (set as by 10/00)
    uint8_t scan_lines_400 = 1;             // VGA: 400 scan lines at start (0: 200)
    uint8_t rows = 0;                       // rows at start when not 25 (a font loaded)
    uint8_t mode_control = 0x29;            // 0040:0065 at start: blinking, refresh on
    uint8_t video_control = 0x60;           // 0040:0087 at start (bit 0: emulation off)
    uint8_t border = 0;                     // border colour at start
    uint16_t cursor = 0x0000;               // hardware cursor at start, row high, column low
    uint16_t shape = 0;                     // cursor shape at start; 0: the mode's default
    uint8_t page = 0;                       // display page on show at start
    bool video_memory_is_screen = true;     // direct stores show
    bool hidden_memory_matches = false;     // not the screen: video memory starts as its copy
    uint8_t fill_attr = 0x07;               // every cell at start is a space in this
    int ticks_every = 50;                   // reads of 0040:006C per timer tick
};

// Ready-made machines, as DOSBox's emulated adapters report themselves.
scripted_pc_config scripted_pc_vga();
scripted_pc_config scripted_pc_ega();        // enhanced colour display at 350 lines
scripted_pc_config scripted_pc_cga();
scripted_pc_config scripted_pc_mda();

// A fresh PC as config says; the video state and the text engine forgotten.
void scripted_pc_reset(const scripted_pc_config& config);
// scripted_pc_reset, then the in-memory screen forwarding to the PC engine, then
// console_note_attribute and console_init as the driver starts.
void scripted_pc_start(const scripted_pc_config& config);

// The screen the BIOS shows (its active page).
struct pc_cell {
    uint8_t character;
    uint8_t attr;
};
pc_cell scripted_pc_cell(uint8_t col, uint8_t row);
void scripted_pc_put(uint8_t col, uint8_t row, uint8_t character, uint8_t attr);   // on that screen
std::string scripted_pc_row_text(uint8_t row);      // the characters of a row
std::vector<uint8_t> scripted_pc_row_attrs(uint8_t row);
uint8_t scripted_pc_columns();
uint8_t scripted_pc_rows();
uint8_t scripted_pc_char_height();
int scripted_pc_scan_lines();                       // 200, 350 or 400

uint8_t scripted_pc_bda(uint16_t offset);
uint16_t scripted_pc_bda_word(uint16_t offset);
uint16_t scripted_pc_cursor();                      // position on the active page
uint16_t scripted_pc_shape();
bool scripted_pc_blinking();                        // blinking rather than bright backgrounds
uint8_t scripted_pc_border();
bool scripted_pc_refresh();
int scripted_pc_mode_control_writes();              // writes to 3B8h / 3D8h

// Every INT 10h call: the registers it was given.
struct pc_video_call {
    uint16_t ax, bx, cx, dx;
};
const std::vector<pc_video_call>& scripted_pc_calls();
int scripted_pc_calls_of(uint8_t service);          // calls with that AH
void scripted_pc_clear_calls();
int scripted_pc_bells();
// Stores into video memory made with interrupts enabled and disabled.
int scripted_pc_stores_enabled();
int scripted_pc_stores_disabled();
bool scripted_pc_interrupts_enabled();
