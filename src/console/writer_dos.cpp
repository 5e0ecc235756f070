// The console writer of the DOS build: the PC text output engine (text_engine.cpp) on
// the display adapter, and keys from the BIOS keyboard.
#include "console/console.h"
#include "console/engine.h"
#include "console/pc_bios.h"
#include "console/text_engine.h"
#include "rt/dos_call.h"
#include "rt/rt.h"

namespace {

enum : uint16_t {
    BIOS_READ_KEY = 0x0000,    // 16/00 get keystroke: AH scan code, AL character
    DEVICE_IS_DEVICE = 0x0080, // 21/4400 DX bit 7: a character device, not a file
    DEVICE_IS_CONSOLE = 0x0002,// 21/4400 DX bit 1: the console output device
};

// Standard output reaches the screen when handle 1 is the console device.
bool output_on_screen() {
    dos_regs regs = dos_regs_for(DOS_IOCTL_INFO);
    regs.bx = 1;
    if (!dos_call(regs)) return false;
    return (regs.dx & DEVICE_IS_DEVICE) && (regs.dx & DEVICE_IS_CONSOLE);
}

void bios_text(const char* text) {
    for (; *text; ++text) {
        dos_regs regs = dos_regs_for(static_cast<uint16_t>(VIDEO_TELETYPE << 8 | static_cast<uint8_t>(*text)));
        int_call(INT_VIDEO, &regs);
    }
}

}  // namespace

void writer_start(screen_start* start, bool first) { pc_writer_start(start, first); }
uint8_t writer_note_attribute(void) { return pc_writer_note_attribute(); }
int8_t writer_adapter(void) { return pc_writer_adapter(); }
int writer_set_rows(uint8_t columns, uint8_t rows) { return pc_writer_set_rows(columns, rows); }
void writer_use_bios(void) { pc_writer_use_bios(); }

void writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr) {
    pc_writer_cell(col, row, character, attr);
}

void writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr) {
    pc_writer_text(col, row, bytes, count, attr);
}

void writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr) {
    pc_writer_blank(col, row, count, attr);
}

void writer_scroll(uint8_t lines, uint8_t attr) { pc_writer_scroll(lines, attr); }
void writer_cursor(uint8_t col, uint8_t row, bool visible) { pc_writer_cursor(col, row, visible); }
void writer_bell(void) { pc_writer_bell(); }
void writer_flush(void) { pc_writer_flush(); }

// Redirected output pauses too, with the prompt shown on the screen (writer_read_key).
bool writer_pages_output(void) { return true; }
// The PC screen changes its size only when the program switches the mode.
bool writer_new_size(screen_start*) { return false; }

uint16_t writer_read_key(const char* side_prompt) {
    rt_out_flush();
    bool shown = side_prompt && !output_on_screen();
    if (shown) bios_text(side_prompt);
    dos_regs regs = dos_regs_for(BIOS_READ_KEY);
    int_call(INT_KEYBOARD, &regs);
    if (shown) bios_text("\r\n");
    return regs.ax;
}
