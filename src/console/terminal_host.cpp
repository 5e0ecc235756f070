// The console's writer on the host: the terminal on standard output, driven by escape
// sequences. Cells become text at the terminal's cursor, attributes become 16-colour SGR
// sequences (background 0 is the terminal's own background, foreground 7 its own
// foreground, bit 7 a bright background), and auto-wrap is off while the program draws.
// As few bytes as draw the same screen: an SGR only where the attribute changes, naming
// only the colour that changes; the cursor moved only when the next cell is not where
// the terminal's cursor already stands, one row down by IND (ESC D: the line feed that
// names no carriage return, so the terminal's output processing passes the text on in
// one piece); the cells of one attribute that follow each other on a row written as one
// run. Everything goes through the buffered standard output (rt_out_bytes), so plain
// text and drawing keep their order: a run is handed on before anything else the writer
// does, and the console ends every operation with a cursor question; the buffer is handed
// over before a key is awaited and at exit, when the terminal's state is put back.
// When standard output is not a terminal the writer draws nothing at all.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/engine.h"
#include "console/terminal_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"

namespace {

constexpr unsigned SIZE_LIMIT = 255;   // the console's columns and rows are 8-bit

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

// Cells waiting to be written as one piece: they follow each other on one row, in one
// attribute, each one column wide.
struct cell_run {
    bool     active = false;
    unsigned col = 0, row = 0;     // where the first one goes
    unsigned next_col = 0;         // where the next one would go
    uint8_t  attr = 0;
    unsigned used = 0;
    char     text[1024];
} run;

// The writer's bytes are sequences and cell texts that next_cell_char made visible: they
// go to the terminal as they are.
void emit(const char* bytes, size_t n) {
    rt_out_shown_bytes(bytes, n);
    own_mark = rt_out_byte_count();
}

void emit(const char* text) { emit(text, std::strlen(text)); }

// An escape sequence built in place: CSI, numbers, a final byte.
struct sequence {
    char     text[24];
    unsigned used = 0;

    sequence& add(char c) {
        if (used < sizeof text) text[used++] = c;
        return *this;
    }
    sequence& add_number(unsigned value) {
        char digits[10];
        unsigned n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < sizeof digits);
        while (n) add(digits[--n]);
        return *this;
    }
    sequence& csi() { return add('\x1b').add('['); }
    void send() { emit(text, used); }
};

// Text written to standard output by anyone else has moved the terminal's cursor.
void notice_foreign_output() {
    if (rt_out_byte_count() != own_mark) known_col = known_row = -1;
}

void move_to(unsigned col, unsigned row) {
    notice_foreign_output();
    if (known_col == static_cast<int>(col) && known_row == static_cast<int>(row)) return;
    bool next_row = known_row >= 0 && known_row + 1 == static_cast<int>(row);
    if (known_row == static_cast<int>(row) && col == 0) {
        emit("\r", 1);
    } else if (next_row && known_col == static_cast<int>(col)) {
        emit("\x1b" "D", 2);   // IND; not on the last row, so it only moves down
    } else if (next_row && col == 0) {
        emit("\r\x1b" "D", 3);
    } else {
        sequence().csi().add_number(row + 1).add(';').add_number(col + 1).add('H').send();
    }
    known_col = static_cast<int>(col);
    known_row = static_cast<int>(row);
}

// The SGR parameters of the PC colours: foreground 7 is the terminal's own foreground,
// background 0 its own background; 8 to 15 are the bright colours.
const char* const foreground_codes[16] = {"30", "34", "32", "36", "31", "35", "33", "39",
                                          "90", "94", "92", "96", "91", "95", "93", "97"};
const char* const background_codes[16] = {"49",  "44",  "42",  "46",  "41",  "45",  "43",  "47",
                                          "100", "104", "102", "106", "101", "105", "103", "107"};

// Names both colours when the terminal's are not known, else only those that change.
void set_attr(uint8_t attr) {
    if (shown_attr == attr) return;
    unsigned fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    bool fg_same = shown_attr >= 0 && (shown_attr & 0x0F) == static_cast<int>(fg);
    bool bg_same = shown_attr >= 0 && ((shown_attr >> 4) & 0x0F) == static_cast<int>(bg);
    char sgr[16] = "\x1b[";
    size_t used = 2;
    auto add = [&](const char* code) {
        size_t n = std::strlen(code);
        std::memcpy(sgr + used, code, n);
        used += n;
    };
    if (!fg_same) add(foreground_codes[fg]);
    if (!fg_same && !bg_same) add(";");
    if (!bg_same) add(background_codes[bg]);
    add("m");
    emit(sgr, used);
    shown_attr = attr;
    terminal_note_colours(attr != 0x07);
}

// The attribute to erase or scroll in with: blank cells show their background only, so the
// foreground the terminal shows stays and no SGR names a colour no cell of them shows (a
// listing's every new line would otherwise reset the foreground it sets again at once).
uint8_t blank_attr(uint8_t attr) {
    if (shown_attr < 0) return attr;
    return static_cast<uint8_t>((attr & 0xF0) | (shown_attr & 0x0F));
}

// The waiting cells, handed on: the cursor stands after them, unless they reach the last
// column (where the terminal's cursor may stay on the cell it wrote).
void flush_run() {
    if (!run.active) return;
    run.active = false;
    set_attr(run.attr);
    move_to(run.col, run.row);
    emit(run.text, run.used);
    if (run.next_col < term_cols) known_col = static_cast<int>(run.next_col);
    else known_col = known_row = -1;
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
    flush_run();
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
    size_t length = std::strlen(character->text);
    unsigned char first = static_cast<unsigned char>(character->text[0]);
    bool simple = character->width == 1 && (first < 0x80 || length <= 4);
    if (simple && run.active && run.row == row && run.next_col == col && run.attr == attr &&
        run.used + length <= sizeof run.text) {
        std::memcpy(run.text + run.used, character->text, length);
        run.used += static_cast<unsigned>(length);
        ++run.next_col;
        return;
    }
    flush_run();
    if (simple) {
        run.active = true;
        run.col = col;
        run.row = row;
        run.next_col = col + 1u;
        run.attr = attr;
        run.used = static_cast<unsigned>(length);
        std::memcpy(run.text, character->text, length);
        return;
    }
    set_attr(attr);
    move_to(col, row);
    emit(character->text, length);
    known_col = known_row = -1;   // a width the terminal may see otherwise
}

void writer_text(uint8_t col, uint8_t row, const char* text, uint8_t count, uint8_t attr) {
    if (!drawing) return;
    begin_drawing();
    if (!(run.active && run.row == row && run.next_col == col && run.attr == attr &&
          run.used + count <= sizeof run.text)) {
        flush_run();
        run.active = true;
        run.col = col;
        run.row = row;
        run.next_col = col;
        run.attr = attr;
        run.used = 0;
    }
    std::memcpy(run.text + run.used, text, count);
    run.used += count;
    run.next_col += count;
}

void writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr) {
    if (!drawing || count == 0) return;
    flush_run();
    begin_drawing();
    set_attr(blank_attr(attr));
    move_to(col, row);
    sequence().csi().add_number(count).add('X').send();
}

void writer_scroll(uint8_t lines, uint8_t attr) {
    if (!drawing) return;
    flush_run();
    set_attr(blank_attr(attr));
    if (lines == 0) {
        emit("\x1b[2J");
        return;
    }
    begin_drawing();
    if (term_rows <= SIZE_LIMIT) {
        // Line feeds (IND) at the bottom row: every terminal scrolls then, and keeps the
        // lines that leave the screen in its history; the cursor stays where it was.
        move_to(0, term_rows - 1);
        for (uint8_t i = 0; i < lines; ++i) emit("\x1b" "D", 2);
    } else {
        sequence().csi().add_number(lines).add('S').send();
    }
}

void writer_cursor(uint8_t col, uint8_t row, bool visible) {
    want_col = col;
    want_row = row;
    if (!drawing) return;
    flush_run();
    if (visible) move_to(col, row);
    show_cursor(visible);
}

void writer_bell(void) {
    flush_run();
    if (drawing) emit("\a");
}

void writer_flush(void) {
    flush_run();
    rt_out_flush();
}

// A file or a pipe is read by a program or kept: no page ends there.
bool writer_pages_output(void) { return out_terminal; }

// After a resize the terminal may have moved what it shows: the cursor is asked again,
// and the next move is made in full.
bool writer_new_size(screen_start* start) {
    flush_run();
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
    flush_run();
    uint16_t key = terminal_read_key();
    if (key == KEY_RESUMED) {
        known_col = known_row = -1;
        shown_attr = -1;
    }
    return key;
}
