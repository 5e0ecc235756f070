// The console of the DOS build for now: no adapter is reported, so colour output is
// off and every screen goes through standard output (redirectable); keys come from
// the BIOS keyboard. The PC video binding replaces the writing operations.
#include "console/console.h"
#include "rt/dos_call.h"
#include "rt/rt.h"

enum : uint16_t { BIOS_READ_KEY = 0x0000 };   // 16/00 get keystroke: AH scan code, AL character

uint16_t start_attribute = 0;

namespace {
uint8_t cursor_column = 0;   // column of the text written through standard output
uint8_t cursor_row = 0;
}

uint16_t console_note_attribute(void) {
    start_attribute = 0x07;
    return start_attribute;
}

void console_init(void) {}
void console_restore(void) {}
int8_t console_adapter(void) { return ADAPTER_NONE; }

void console_size(uint8_t* columns, uint8_t* rows) {
    *columns = 80;
    *rows = 25;
}

int console_set_rows(uint8_t, uint8_t) { return -1; }
void console_use_bios(void) {}
void console_set_color(uint8_t) {}
void console_set_background(uint8_t) {}

void console_write(const char* text) {
    rt_out(text);
    cursor_column = static_cast<uint8_t>(cursor_column + rt_strlen(text));
}

void console_repeat(uint8_t character, uint8_t count) {
    char one[2] = {static_cast<char>(character), 0};
    for (uint8_t i = 0; i < count; ++i) console_write(one);
}

void console_newline(void) {
    rt_out("\n");
    cursor_column = 0;
    if (cursor_row < 24) ++cursor_row;
}

void console_return(void) {
    rt_out("\r");
    cursor_column = 0;
}

void console_goto(uint8_t column, uint8_t row) {
    cursor_column = column;
    cursor_row = row;
}

uint8_t console_column(void) { return cursor_column; }
uint8_t console_row(void) { return cursor_row; }

void console_clear_screen(void) {
    cursor_column = 0;
    cursor_row = 0;
}

void console_clear_eol(void) {}

uint16_t console_read_key(void) {
    rt_out_flush();
    dos_regs regs = dos_regs_for(BIOS_READ_KEY);
    int_call(INT_KEYBOARD, &regs);
    return regs.ax;
}
