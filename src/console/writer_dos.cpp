// The console writer of the DOS build for now: no adapter is reported, so colour
// output is off and every screen goes through standard output (redirectable); the
// writer draws nothing. Keys come from the BIOS keyboard. The PC video binding
// replaces this writer.
#include "console/console.h"
#include "console/engine.h"
#include "rt/dos_call.h"
#include "rt/rt.h"

namespace {

enum : uint16_t {
    BIOS_READ_KEY = 0x0000,    // 16/00 get keystroke: AH scan code, AL character
    BIOS_TELETYPE = 0x0E00,    // 10/0E teletype output of AL
    DEVICE_IS_DEVICE = 0x0080, // 21/4400 DX bit 7: a character device, not a file
    DEVICE_IS_CONSOLE = 0x0002,// 21/4400 DX bit 1: the console output device
};

enum : uint8_t { SCREEN_COLUMNS = 80, SCREEN_ROWS = 25 };

// Standard output reaches the screen when handle 1 is the console device.
bool output_on_screen() {
    dos_regs regs = dos_regs_for(DOS_IOCTL_INFO);
    regs.bx = 1;
    if (!dos_call(regs)) return false;
    return (regs.dx & DEVICE_IS_DEVICE) && (regs.dx & DEVICE_IS_CONSOLE);
}

void bios_text(const char* text) {
    for (; *text; ++text) {
        dos_regs regs = dos_regs_for(static_cast<uint16_t>(BIOS_TELETYPE | static_cast<uint8_t>(*text)));
        int_call(INT_VIDEO, &regs);
    }
}

}  // namespace

void writer_start(screen_start* start, bool) {
    start->columns = SCREEN_COLUMNS;
    start->rows = SCREEN_ROWS;
    start->cursor_col = 0;
    start->cursor_row = 0;
    start->cursor_off = 0;
    start->cell_attr = 0x07;
    start->intensity = 0;
}

uint8_t writer_note_attribute(void) { return 0x07; }
int8_t writer_adapter(void) { return ADAPTER_NONE; }
int writer_set_rows(uint8_t, uint8_t) { return -1; }
void writer_use_bios(void) {}
void writer_cell(uint8_t, uint8_t, const cell_char*, uint8_t) {}
void writer_blank(uint8_t, uint8_t, uint8_t, uint8_t) {}
void writer_scroll(uint8_t, uint8_t) {}
void writer_cursor(uint8_t, uint8_t, bool) {}
void writer_bell(void) {}
void writer_flush(void) {}

uint16_t writer_read_key(const char* side_prompt) {
    rt_out_flush();
    bool shown = side_prompt && !output_on_screen();
    if (shown) bios_text(side_prompt);
    dos_regs regs = dos_regs_for(BIOS_READ_KEY);
    int_call(INT_KEYBOARD, &regs);
    if (shown) bios_text("\r\n");
    return regs.ax;
}
