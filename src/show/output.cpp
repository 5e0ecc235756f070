// The output operations: colour through the console, plain text through standard output.
// PLACEHOLDER parts (console work completes them): paging and the title.
#include "show/output.h"

#include "app/settings.h"
#include "console/console.h"
#include "rt/glyphs.h"
#include "rt/rt.h"

uint16_t line_count = 0;

void put_text(uint8_t color, const char* text) {
    if (settings.color) {
        console_set_color(color);
        console_write(text);
    } else {
        rt_out(text);
    }
}

void put_repeat(uint8_t color, uint8_t character, uint16_t count) {
    const char* glyph = glyph_text(character);
    for (uint16_t i = 0; i < count; ++i) put_text(color, glyph);
}

void put_frame_line(uint8_t color, uint8_t character) {
    put_repeat(color, character, 79);
    put_newline();
}

void put_newline(void) {
    if (settings.color) console_newline();
    else rt_out("\n");
    check_pause();
}

void check_pause(void) {}

void show_title(void) {
    if (settings.batch_mode) return;
    line_count = 0;
    if (settings.minimize) {
        put_text(settings.colorlogo, " ZAVL 1.93 ");
        return;
    }
    put_text(settings.colorlogo, " ZAVL.EXE - Version 1.93");
    put_newline();
}
