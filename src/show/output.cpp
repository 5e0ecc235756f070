// The output operations: colour through the console, or plain text through standard
// output; line counting and the full-screen pause; the title.
#include "show/output.h"

#include "run/exit.h"
#include "run/run_values.h"
#include "run/version.h"
#include "settings/settings.h"
#include "console/console.h"
#include "rt/build_types.h"
#include "rt/glyphs.h"
#include "rt/rt.h"

uint16_t line_count = 0;

namespace {

const char pause_prompt[] = "Press any key to continue (or ESC to exit)";
const char full_title[] = " ZAVL.EXE - Version " ZAVL_VERSION;
const char short_title[] = " ZAVL " ZAVL_VERSION " ";

}  // namespace

void put_text(uint8_t color, const char* text) {
    if (settings.color) {
        console_set_color(color);
        console_write(text);
    } else {
        rt_out(text);
    }
}

void put_formatted(uint8_t color, const char* format, ...) {
    char line[LINE_CAP];
    va_list args;
    va_start(args, format);
    rt_vformat(line, sizeof line, format, args);
    va_end(args);
    put_text(color, line);
}

// The console reads the text up to its terminator, cell by cell, so only the plain path
// gains by the length.
void put_bytes(uint8_t color, const char* text, size_t length) {
    if (settings.color) {
        console_set_color(color);
        console_write(text);
    } else {
        rt_out_bytes(text, length);
    }
}

void put_repeat(uint8_t color, uint8_t character, uint16_t count) {
    if (count == 0) return;
    if (settings.color) {
        console_set_color(color);
        console_repeat(character, static_cast<uint8_t>(count));
        return;
    }
    const char* glyph = glyph_text(character);
    for (uint16_t i = 0; i < count; ++i) rt_out(glyph);
}

void put_frame_line(uint8_t color, uint8_t character) {
    put_repeat(color, character, FRAME_LENGTH);
    put_newline();
}

// Output that a full disk lost ends the run at the next line: nothing more is written,
// and no prompt waits for a key that shows nothing.
void put_newline(void) {
    if (settings.color) console_newline();
    else rt_out_bytes("\n", 1);
    line_ended();
}

void line_ended(void) {
    if (rt_out_lost()) exit_program(EXIT_NORMAL, nullptr);
    check_pause();
}

void put_done(void) {
    if (settings.color) console_flush();
}

namespace {

void show_prompt() { put_text(settings.colornhead, pause_prompt); }

// The key that answers the prompt. A suspension while it waits lets the shell write on
// the screen; the prompt is shown again on its line when the program is resumed.
uint16_t prompt_key() {
    uint16_t key = console_wait_key(pause_prompt);
    while (key == KEY_RESUMED) {
        if (settings.color) {
            console_return();
            console_clear_eol();
        } else {
            rt_out("\r");
        }
        show_prompt();
        key = console_wait_key(pause_prompt);
    }
    return key;
}

// After the key: the prompt erased (colour) or left on a line of its own (plain), so the
// next output, or the shell's prompt after Escape, starts on a clean line.
void close_prompt() {
    if (settings.color) {
        console_return();
        console_clear_eol();
    } else {
        rt_out("\n");
    }
}

}  // namespace

// Counts the line just ended; at a full screen shows the prompt and waits for a key.
// Escape ends the run at once (the host first closes the prompt's line); any other key
// closes it and the output goes on. A screen resized meanwhile gives the page its new
// rows; output that no screen shows page by page (a file or a pipe on the host) never
// pauses.
void check_pause(void) {
    follow_screen_size();
    if (!settings.pause || !console_can_pause()) return;
    ++line_count;
    if (line_count < static_cast<uint16_t>(screen_rows - 1)) return;
    show_prompt();
    rt_out_flush();   // the prompt is on show before the wait
    uint16_t key = prompt_key();
    follow_screen_size();   // a window resized while the prompt waited
    if (key == KEY_ESCAPE && !PROMPT_ERASED_ON_ESCAPE) exit_program(EXIT_NORMAL, nullptr);
    close_prompt();
    if (key == KEY_ESCAPE) exit_program(EXIT_NORMAL, nullptr);
    line_count = 1;
}

void show_title(void) {
    if (settings.batch_mode) return;
    if (settings.clear) console_clear_screen();
    line_count = 0;
    if (settings.minimize) {
        console_goto(0, console_row());
        put_text(settings.colorlogo, short_title);
        return;
    }
    const uint8_t column = static_cast<uint8_t>((SCREEN_COLUMNS - (sizeof full_title - 1)) / 2);
    console_goto(column, console_row());
    put_text(settings.colorlogo, full_title);
    put_newline();
}
