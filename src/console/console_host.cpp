// First host binding of the console: it reports the adapter class and the screen size
// of standard output and keeps a cursor; drawing on the terminal comes with the terminal
// engine.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/console.h"

uint16_t start_attribute = 0;

namespace {
// Only newline, return, goto and clear move the cursor; writing text leaves it where it is.
uint8_t cursor_col = 0, cursor_row = 0;
uint8_t area_cols = 80, area_rows = 25;
}

uint16_t console_note_attribute(void) {
    start_attribute = 0x07;
    return start_attribute;
}

// The 80 by 25 default stays when standard output is no terminal or when the terminal reports zero
// for either dimension.
void console_init(void) {
    winsize ws{};
    if (isatty(1) && ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col && ws.ws_row) {
        // Sizes are kept in 8 bits, so a window of 300 columns is held as 255; a bare cast would
        // give 44.
        area_cols = static_cast<uint8_t>(ws.ws_col > 255 ? 255 : ws.ws_col);
        area_rows = static_cast<uint8_t>(ws.ws_row > 255 ? 255 : ws.ws_row);
    }
}

void console_restore(void) {}

// A redirected output is ruled out before the environment is looked at. On a terminal, a NO_COLOR
// that is set but empty does not count, and a missing TERM still gives the VGA class.
int8_t console_adapter(void) {
    if (!isatty(1)) return ADAPTER_NONE;
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    if ((no_color && *no_color) || (term && std::strcmp(term, "dumb") == 0)) return ADAPTER_MDA;
    return ADAPTER_VGA;
}

void console_size(uint8_t* columns, uint8_t* rows) {
    *columns = area_cols;
    *rows = area_rows;
}

int console_set_rows(uint8_t, uint8_t) { return -1; }
void console_use_bios(void) {}
void console_set_color(uint8_t) {}
void console_set_background(uint8_t) {}
void console_write(const char*) {}
void console_repeat(uint8_t, uint8_t) {}
void console_newline(void) { cursor_col = 0; ++cursor_row; }
void console_return(void) { cursor_col = 0; }
void console_goto(uint8_t column, uint8_t row) { cursor_col = column; cursor_row = row; }
uint8_t console_column(void) { return cursor_col; }
uint8_t console_row(void) { return cursor_row; }
void console_clear_screen(void) { cursor_col = 0; cursor_row = 0; }
void console_clear_eol(void) {}
// Does not wait: the same key comes back at once, scan code 1Ch and character 0Dh in the layout of
// KEY_ESCAPE, so it is never taken for Escape.
uint16_t console_read_key(void) { return 0x1C0D; }
