// PLACEHOLDER (the terminal writer follows): reports the terminal's size, draws nothing.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/engine.h"

void writer_start(screen_start* start, bool) {
    winsize ws{};
    if (isatty(1) && ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col && ws.ws_row) {
        start->columns = static_cast<uint8_t>(ws.ws_col > 255 ? 255 : ws.ws_col);
        start->rows = static_cast<uint8_t>(ws.ws_row > 255 ? 255 : ws.ws_row);
    }
    start->intensity = 1;
}
uint8_t writer_note_attribute(void) { return 0x07; }
int8_t writer_adapter(void) {
    if (!isatty(1)) return ADAPTER_NONE;
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    if ((no_color && *no_color) || (term && std::strcmp(term, "dumb") == 0)) return ADAPTER_MDA;
    return ADAPTER_VGA;
}
int writer_set_rows(uint8_t, uint8_t) { return -1; }
void writer_use_bios(void) {}
void writer_cell(uint8_t, uint8_t, const cell_char*, uint8_t) {}
void writer_blank(uint8_t, uint8_t, uint8_t, uint8_t) {}
void writer_scroll(uint8_t, uint8_t) {}
void writer_cursor(uint8_t, uint8_t, bool) {}
void writer_bell(void) {}
void writer_flush(void) {}
uint16_t writer_read_key(const char*) { return 0x1C0D; }
