// The PC underneath the DOS console: the video BIOS services, the BIOS data area, the
// display adapter ports, and the small layer through which the console reaches them.
// Service numbers cite the interrupt list ("10/1A00" = INT 10h with AX = 1A00h); the
// data area offsets and the ports are those of the PC and its EGA and VGA BIOSes.
//
// The layer: interrupts through int_call (rt/dos_call.h), port input and output, far
// memory access and the interrupt flag. The DOS build implements it in pc_hw_dos.cpp;
// the unit tests in tests/support/scripted_pc.cpp, a PC described by the test.
#pragma once
#include <stdint.h>

#include "rt/dos_call.h"

// Video BIOS services (INT 10h), in AH.
enum : uint8_t {
    VIDEO_SET_MODE = 0x00,          // 10/00 set video mode AL (bit 7 set: keep the screen)
    VIDEO_SET_SHAPE = 0x01,         // 10/01 set cursor shape: CH start line, CL end line
    VIDEO_SET_POSITION = 0x02,      // 10/02 set cursor position: BH page, DH row, DL column
    VIDEO_GET_CURSOR = 0x03,        // 10/03 get cursor: CX shape, DH row, DL column of page BH
    VIDEO_SELECT_PAGE = 0x05,       // 10/05 select active display page AL
    VIDEO_SCROLL_UP = 0x06,         // 10/06 scroll up AL lines (0 clears), BH blank attribute
    VIDEO_READ_CELL = 0x08,         // 10/08 read character AL, attribute AH at page BH's cursor
    VIDEO_WRITE_CELLS = 0x09,       // 10/09 write AL with attribute BL CX times, page BH
    VIDEO_WRITE_CHARS = 0x0A,       // 10/0A write character AL CX times, page BH
    VIDEO_SET_COLORS = 0x0B,        // 10/0B set palette: BH = 0 sets border/background BL
    VIDEO_TELETYPE = 0x0E,          // 10/0E teletype output of AL (AL = 7 sounds the bell)
    VIDEO_GET_MODE = 0x0F,          // 10/0F get mode: AL mode, AH columns, BH active page
    VIDEO_PALETTE = 0x10,           // 10/10 palette registers, function in AL (below)
    VIDEO_CHARACTER_SET = 0x11,     // 10/11 character generator, font code in AL (below)
    VIDEO_ALTERNATE = 0x12,         // 10/12 alternate function select, function in BL (below)
    VIDEO_COMBINATION = 0x1A,       // 10/1A00 read display combination code
};

// Functions of 10/10 in AL.
enum : uint8_t {
    PALETTE_SET_BORDER = 0x01,      // 10/1001 set overscan (border) register to BH
    PALETTE_BLINK = 0x03,           // 10/1003 BL = 0 bright backgrounds, 1 blinking
    PALETTE_GET_BORDER = 0x08,      // 10/1008 read overscan register into BH (VGA)
};

// Font codes of 10/11 in AL (with BL = 0, character block 0).
enum : uint8_t {
    FONT_MCGA_8X8 = 0x02,           // 10/1102 load ROM 8x8 font (MCGA)
    FONT_8X14 = 0x11,               // 10/1111 load and activate ROM 8x14 font
    FONT_8X8 = 0x12,                // 10/1112 load and activate ROM 8x8 font
    FONT_8X16 = 0x14,               // 10/1114 load and activate ROM 8x16 font (VGA)
    FONT_NONE = 0x00,               // the project's own: no font load
};

// Functions of 10/12 in BL.
enum : uint8_t {
    ALT_EGA_INFO = 0x10,            // 10/12 BL=10h get EGA info: BH mono, BL memory, CL switches
    ALT_SCAN_LINES = 0x30,          // 10/12 BL=30h select scan lines AL: 0 200, 1 350, 2 400
    ALT_CURSOR_EMULATION = 0x34,    // 10/12 BL=34h AL = 0 emulation on, 1 off (VGA)
    ALT_REFRESH = 0x36,             // 10/12 BL=36h AL = 0 refresh on, 1 off (VGA)
};

enum : uint8_t {
    SCAN_LINES_200 = 0,
    SCAN_LINES_400 = 2,
    COMBINATION_SUPPORTED = 0x1A,   // 10/1A00 returns AL = 1Ah when it is supported
};

// The BIOS data area, segment 0040h.
enum : uint16_t {
    BIOS_DATA_SEGMENT = 0x0040,
    BDA_VIDEO_MODE = 0x49,          // byte: current video mode
    BDA_COLUMNS = 0x4A,             // word: columns on screen
    BDA_PAGE_SIZE = 0x4C,           // word: bytes per display page
    BDA_PAGE_START = 0x4E,          // word: video memory offset of the active page
    BDA_CURSOR_POSITIONS = 0x50,    // 8 words: cursor of each page, row high, column low
    BDA_CURSOR_SHAPE = 0x60,        // word: start line high, end line low
    BDA_ACTIVE_PAGE = 0x62,         // byte: the page on show
    BDA_CRTC_PORT = 0x63,           // word: CRT controller index port, 3B4h or 3D4h
    BDA_MODE_CONTROL = 0x65,        // byte: value last written to the mode-control port
    BDA_PALETTE = 0x66,             // byte: value last written to the CGA palette port
    BDA_TIMER_TICKS = 0x6C,         // dword: timer ticks since midnight, 18.2 a second
    BDA_ROWS_MINUS_ONE = 0x84,      // byte: rows on screen minus one (EGA and later)
    BDA_CHAR_HEIGHT = 0x85,         // word: scan lines per character (EGA and later)
    BDA_VIDEO_CONTROL = 0x87,       // byte: EGA/VGA control; bit 0 cursor emulation off
    BDA_VIDEO_STATE_BYTES = 0x66 - 0x4C + 1,   // 004C..0066 read back after a mode set
};

enum : uint8_t {
    PAGE_COUNT = 8,                     // display pages with a cursor in the data area
    MODE_CONTROL_REFRESH = 0x08,        // mode-control bit 3: display refresh enabled
    MODE_CONTROL_BLINK = 0x20,          // mode-control bit 5: blinking (else bright backgrounds)
    VIDEO_CONTROL_NO_EMULATION = 0x01,  // 0040:0087 bit 0: cursor emulation off
    MODE_KEEP_SCREEN = 0x80,            // bit 7 of a mode number: do not clear
    MODE_MONO_TEXT = 0x07,              // the monochrome adapter's 80 x 25 text mode
};

// Text video memory.
enum : uint16_t {
    MONO_TEXT_SEGMENT = 0xB000,
    COLOR_TEXT_SEGMENT = 0xB800,
};

// CRT controller and the ports beside it (6845 and compatibles).
enum : uint16_t {
    CRTC_MONO = 0x3B4,              // monochrome adapters' index port
    CRTC_COLOR = 0x3D4,             // colour adapters' index port
    CRTC_DATA = 1,                  // data port = index port + 1
    CRTC_MODE_CONTROL = 4,          // mode-control port = index port + 4 (3B8h, 3D8h)
    CRTC_STATUS = 6,                // status port = index port + 6 (3BAh, 3DAh)
    STATUS_COLOR = 0x3DA,           // the colour status port; lower ones give no retrace
};

enum : uint8_t {
    CRTC_CURSOR_LOW = 0x0F,         // CRT controller register 0Fh: cursor location, low byte
    STATUS_RETRACE = 0x01,          // status bit 0: display disabled (horizontal retrace)
    STATUS_VERTICAL = 0x08,         // status bit 3: vertical retrace
};

// Cursor shapes: start line in the high byte, end line in the low byte.
enum : uint16_t {
    SHAPE_CURSOR_OFF = 0x2000,      // bit 5 of the start line: cursor off
    SHAPE_DEFAULT_UNDERLINE = 0xD0E0,   // logical shape marking the default underline
    UNKNOWN_WORD = 0xFFFF,          // a cache or offset that holds nothing
};

// Registers cleared, AH the video service and AL its argument; video_int calls INT 10h.
inline dos_regs video_call(uint8_t service, uint8_t al) {
    dos_regs regs = {};
    regs.ax = make_word(service, al);
    return regs;
}
inline void video_int(dos_regs* regs) { int_call(INT_VIDEO, regs); }

// ---- the hardware layer ----

uint8_t  pc_in(uint16_t port);
void     pc_out(uint16_t port, uint8_t value);
uint8_t  pc_peek(uint16_t segment, uint16_t offset);
uint16_t pc_peek_word(uint16_t segment, uint16_t offset);
void     pc_poke(uint16_t segment, uint16_t offset, uint8_t value);
void     pc_poke_word(uint16_t segment, uint16_t offset, uint16_t value);
// Copies count words of far memory within one segment, lowest address first (for moving
// rows up), and fills count words with one value.
void     pc_copy_words(uint16_t segment, uint16_t to, uint16_t from, uint16_t count);
void     pc_fill_words(uint16_t segment, uint16_t to, uint16_t value, uint16_t count);
// count words between the program's data and far memory, lowest address first.
void     pc_copy_out(uint16_t segment, uint16_t to, const uint16_t* from, uint16_t count);
void     pc_copy_in(uint16_t* to, uint16_t segment, uint16_t from, uint16_t count);
// Stores count cells from offset to: the characters of bytes (the program's data), each
// with attr.
void     pc_write_text(uint16_t segment, uint16_t to, const char* bytes, uint16_t count, uint8_t attr);
void     pc_disable_interrupts(void);
void     pc_enable_interrupts(void);
// An empty loop of that many turns: lets a port settle.
void     pc_delay(uint16_t turns);
