// The console's writer on the host: the terminal on standard output, driven by escape
// sequences. Cells become text at the terminal's cursor, attributes become 16-colour SGR
// sequences (background 0 is the terminal's own background, foreground 7 its own
// foreground, bit 7 a bright background), the cursor is moved only when the next cell is
// not where the terminal's cursor already stands, and auto-wrap is off while the program
// draws. Everything goes through the buffered standard output (rt_out_bytes), so plain
// text and drawing keep their order; the buffer is handed over before a key is awaited
// and at exit, when the terminal's state is put back.
// When standard output is not a terminal the writer draws nothing at all.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/engine.h"
#include "console/terminal_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"

namespace {

constexpr unsigned SIZE_LIMIT = 255;   // the console's columns and rows are 8-bit

// ANSI colour numbers of the PC colours 0 to 7 (black, blue, green, cyan, red, magenta,
// brown, light grey).
const int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool drawing = false;                  // standard output is a terminal that takes escapes
bool out_terminal = false;             // standard output is a terminal
unsigned seen_resizes = 0;             // terminal_resize_count when the size was last read
unsigned term_cols = 80;               // the terminal's own size
unsigned term_rows = 25;
int known_col = -1;                    // where the terminal's cursor stands; -1 unknown
int known_row = -1;
int shown_attr = -1;                   // the attribute the terminal's SGR state shows; -1 its own
bool cursor_shown = true;              // the terminal's cursor is visible
bool wrap_off = false;                 // auto-wrap has been switched off
uint8_t want_col = 0;                  // the console's hardware cursor
uint8_t want_row = 0;
unsigned long long own_mark = 0;       // rt_out byte count after the writer's last output

void emit(const char* bytes, size_t n) {
    rt_out_bytes(bytes, n);
    own_mark = rt_out_byte_count();
}

void emit(const char* text) { emit(text, std::strlen(text)); }

// Text written to standard output by anyone else has moved the terminal's cursor.
void notice_foreign_output() {
    if (rt_out_byte_count() != own_mark) known_col = known_row = -1;
}

void move_to(unsigned col, unsigned row) {
    notice_foreign_output();
    if (known_col == static_cast<int>(col) && known_row == static_cast<int>(row)) return;
    char sequence[24];
    bool next_row = known_row >= 0 && known_row + 1 == static_cast<int>(row);
    if (known_row == static_cast<int>(row) && col == 0) {
        std::snprintf(sequence, sizeof sequence, "\r");
    } else if (next_row && known_col == static_cast<int>(col)) {
        std::snprintf(sequence, sizeof sequence, "\x1b[B");
    } else if (next_row && col == 0) {
        std::snprintf(sequence, sizeof sequence, "\r\x1b[B");
    } else {
        std::snprintf(sequence, sizeof sequence, "\x1b[%u;%uH", row + 1, col + 1);
    }
    emit(sequence);
    known_col = static_cast<int>(col);
    known_row = static_cast<int>(row);
}

void set_attr(uint8_t attr) {
    if (shown_attr == attr) return;
    unsigned fg = attr & 0x0F;
    unsigned bg = (attr >> 4) & 0x0F;
    unsigned fg_code = fg == 7 ? 39 : (fg < 8 ? 30 : 90) + static_cast<unsigned>(ansi_of_pc[fg & 7]);
    unsigned bg_code = bg == 0 ? 49 : (bg < 8 ? 40 : 100) + static_cast<unsigned>(ansi_of_pc[bg & 7]);
    char sequence[24];
    std::snprintf(sequence, sizeof sequence, "\x1b[%u;%um", fg_code, bg_code);
    emit(sequence);
    shown_attr = attr;
    terminal_note_colours(attr != 0x07);
}

void begin_drawing() {
    if (wrap_off) return;
    emit("\x1b[?7l");   // no wrap at the right edge: the console clips by itself
    wrap_off = true;
    terminal_note_wrap_off(true);
}

void show_cursor(bool visible) {
    if (visible == cursor_shown) return;
    emit(visible ? "\x1b[?25h" : "\x1b[?25l");
    cursor_shown = visible;
    terminal_note_cursor_hidden(!visible);
}

// At exit: the cursor back on the screen where the console left it, colours, wrap and
// the cursor as the terminal had them, everything handed to the terminal.
void finish_terminal() {
    if (drawing) {
        if (!cursor_shown) {
            move_to(want_col < term_cols ? want_col : term_cols - 1, want_row < term_rows ? want_row : term_rows - 1);
        }
        if (shown_attr >= 0 && shown_attr != 0x07) emit("\x1b[0m");
        if (wrap_off) emit("\x1b[?7h");
        show_cursor(true);
        shown_attr = -1;
        wrap_off = false;
        terminal_note_colours(false);
        terminal_note_wrap_off(false);
    }
    rt_out_flush();
    if (drawing) terminal_drain_late_report();
    terminal_restore_input();
}

void read_window_size() {
    seen_resizes = terminal_resize_count();
    winsize ws{};
    if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col && ws.ws_row) {
        term_cols = ws.ws_col;
        term_rows = ws.ws_row;
    }
}

bool dumb_terminal() {
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

// The terminal's size and where its cursor stands.
void take_screen(screen_start* start) {
    start->columns = static_cast<uint8_t>(term_cols > SIZE_LIMIT ? SIZE_LIMIT : term_cols);
    start->rows = static_cast<uint8_t>(term_rows > SIZE_LIMIT ? SIZE_LIMIT : term_rows);
    start->cursor_col = 0;
    start->cursor_row = 0;
    unsigned col = 0, row = 0;
    if (drawing && terminal_query_cursor(&col, &row)) {
        start->cursor_col = static_cast<uint8_t>(col < start->columns ? col : start->columns - 1);
        start->cursor_row = static_cast<uint8_t>(row < start->rows ? row : start->rows - 1);
    } else if (drawing) {
        // No answer: start on the last row, where new lines scroll the screen and
        // nothing already shown is overwritten.
        start->cursor_row = static_cast<uint8_t>(start->rows - 1);
    }
}

}  // namespace

void writer_start(screen_start* start, bool first) {
    out_terminal = isatty(1) == 1;
    drawing = out_terminal && !dumb_terminal();
    if (first) {
        if (drawing || terminal_key_fd() >= 0) terminal_install_signal_handlers();
        if (drawing && terminal_key_fd() >= 0) terminal_quiet_input(terminal_key_fd());
        rt_atexit(finish_terminal);
        std::atexit(finish_terminal);   // also when the program ends by another way
    }
    if (drawing) read_window_size();
    take_screen(start);
    start->cursor_off = 0;
    start->cell_attr = 0x07;
    start->intensity = 1;   // bit 7 selects a bright background
}

uint8_t writer_note_attribute(void) { return 0x07; }

int8_t writer_adapter(void) {
    if (!isatty(1)) return ADAPTER_NONE;
    const char* no_color = std::getenv("NO_COLOR");
    if ((no_color && *no_color) || dumb_terminal()) return ADAPTER_MDA;
    return ADAPTER_VGA;
}

// The size of a terminal window is its user's: the program never changes it.
int writer_set_rows(uint8_t, uint8_t) { return -1; }

void writer_use_bios(void) {}

void writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr) {
    if (!drawing) return;
    begin_drawing();
    set_attr(attr);
    move_to(col, row);
    emit(character->text);
    unsigned char first = static_cast<unsigned char>(character->text[0]);
    bool simple = character->width == 1 && (first < 0x80 || std::strlen(character->text) <= 4);
    unsigned next = col + character->width;
    if (simple && next < term_cols) known_col = static_cast<int>(next);
    else known_col = known_row = -1;   // the last column, or a width the terminal may see otherwise
}

void writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr) {
    for (uint8_t i = 0; i < count; ++i) {
        cell_char character{{bytes[i]}, 1};
        writer_cell(static_cast<uint8_t>(col + i), row, &character, attr);
    }
}

void writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr) {
    if (!drawing || count == 0) return;
    begin_drawing();
    set_attr(attr);
    move_to(col, row);
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "\x1b[%uX", static_cast<unsigned>(count));
    emit(sequence);
}

void writer_scroll(uint8_t lines, uint8_t attr) {
    if (!drawing) return;
    set_attr(attr);
    if (lines == 0) {
        emit("\x1b[2J");
        return;
    }
    begin_drawing();
    if (term_rows <= SIZE_LIMIT) {
        // Line feeds at the bottom row: every terminal scrolls then, and keeps the lines
        // that leave the screen in its history.
        move_to(0, term_rows - 1);
        for (uint8_t i = 0; i < lines; ++i) emit("\n");
        known_col = known_row = -1;
    } else {
        char sequence[16];
        std::snprintf(sequence, sizeof sequence, "\x1b[%uS", static_cast<unsigned>(lines));
        emit(sequence);
    }
}

void writer_cursor(uint8_t col, uint8_t row, bool visible) {
    want_col = col;
    want_row = row;
    if (!drawing) return;
    if (visible) move_to(col, row);
    show_cursor(visible);
}

void writer_bell(void) {
    if (drawing) emit("\a");
}

void writer_flush(void) { rt_out_flush(); }

// A file or a pipe is read by a program or kept: no page ends there.
bool writer_pages_output(void) { return out_terminal; }

// After a resize the terminal may have moved what it shows: the cursor is asked again,
// and the next move is made in full.
bool writer_new_size(screen_start* start) {
    if (!drawing || terminal_resize_count() == seen_resizes) return false;
    unsigned old_cols = term_cols, old_rows = term_rows;
    read_window_size();
    if (term_cols == old_cols && term_rows == old_rows) return false;
    known_col = known_row = -1;
    take_screen(start);
    return true;
}

// The host pauses only while standard output is the terminal: the prompt is on the screen.
// After a suspension the shell has written on the terminal and put its colours back:
// where its cursor stands and which colours it shows are known no more.
uint16_t writer_read_key(const char*) {
    uint16_t key = terminal_read_key();
    if (key == KEY_RESUMED) {
        known_col = known_row = -1;
        shown_attr = -1;
    }
    return key;
}
