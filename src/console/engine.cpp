// The console engine: the cursor, the attributes, clipping, the control bytes of
// console_write, scrolling and the hidden cursor, over the writer of engine.h.
#include "console/engine.h"

#include "console/console.h"
#include "rt/build_types.h"
#include "rt/glyphs.h"

console_state console = {SCREEN_COLUMNS, 25, 0, 0, 0x07, 0x07, 0, 0};
uint16_t start_attribute = 0;

namespace {

const unsigned COLUMN_LIMIT = 255;   // the cursor column never passes this: text beyond stays lost

enum : uint8_t {
    BEL = 7,
    BS = 8,
    LF = 10,
    CR = 13,
};

bool inside(void) { return console.cursor_col < console.area_cols && console.cursor_row < console.area_rows; }

// The hardware cursor follows the console cursor, or hides while it stands outside.
void sync_cursor(void) {
    writer_cursor(console.cursor_col, console.cursor_row, !console.cursor_hidden && inside());
}

// One row down, scrolling the area when the cursor leaves its last row. Only equality
// counts: a cursor already below the area moves further down.
void line_down(void) {
    if (console.cursor_row + 1 == console.area_rows) {
        writer_scroll(1, console.fill_attr);
    } else {
        ++console.cursor_row;
    }
}

// Stores one character at the cursor in write_attr (when inside) and steps over it
// (always). A wide character that does not fit before the right edge leaves a blank in
// the one cell that is left.
void put_char(const cell_char* character) {
    if (character->width == 0) return;
    if (inside()) {
        if (console.cursor_col + character->width <= console.area_cols) {
            writer_cell(console.cursor_col, console.cursor_row, character, console.write_attr);
        } else {
            writer_blank(console.cursor_col, console.cursor_row, 1, console.write_attr);
        }
    }
    unsigned next = console.cursor_col + character->width;
    console.cursor_col = static_cast<uint8_t>(next > COLUMN_LIMIT ? COLUMN_LIMIT : next);
}

bool is_control(char c) { return c == BEL || c == BS || c == LF || c == CR; }

// How many of the bytes from p on, at most room, are characters of one byte and one cell
// that show as themselves. Where a cell holds one byte, every byte but a control is.
// Where it holds more, a printable ASCII character is, unless a byte of another character
// follows it (a mark after it would share its cell): known by the bytes alone.
size_t plain_bytes(const char* p, size_t room) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(p);
    size_t n = 0;
    if (CELLS_ARE_BYTES) {
        while (n < room && bytes[n] && !is_control(p[n])) ++n;
        return n;
    }
    while (n < room && bytes[n] - 0x20u < 0x5Fu) ++n;
    if (n > 0 && bytes[n] >= 0x80) --n;
    return n;
}

// The plain bytes from p on, as far as the row has room: written with one writer call,
// the cursor stepped over them. Returns the bytes taken, 0 when the first is no plain
// byte or the cursor is outside.
size_t put_run(const char* p) {
    if (!inside()) return 0;
    size_t n = plain_bytes(p, static_cast<size_t>(console.area_cols - console.cursor_col));
    if (n == 0) return 0;
    writer_text(console.cursor_col, console.cursor_row, p, static_cast<uint8_t>(n), console.write_attr);
    console.cursor_col = static_cast<uint8_t>(console.cursor_col + n);
    return n;
}

}  // namespace

uint16_t console_note_attribute(void) {
    start_attribute = writer_note_attribute();
    return start_attribute;
}

void console_init(void) {
    screen_start start = {SCREEN_COLUMNS, 25, 0, 0, 0, 0x07, 0};
    bool first = !console.started;
    writer_start(&start, first);
    uint8_t attr = first ? start.cell_attr : console.fill_attr;
    if (!start.intensity) attr = static_cast<uint8_t>(attr & 0x7F);
    console.write_attr = attr;
    console.fill_attr = attr;
    console.area_cols = start.columns;
    console.area_rows = start.rows;
    console.cursor_col = start.cursor_col;
    console.cursor_row = start.cursor_row;
    console.cursor_hidden = 0;
    if (start.cursor_off || start.cursor_row >= start.rows) {
        console.cursor_hidden = 1;
        console.cursor_col = 0;
        console.cursor_row = 0;
    }
    console.started = 1;
    sync_cursor();
}

void console_restore(void) {
    console.fill_attr = static_cast<uint8_t>(start_attribute);
    writer_flush();
}

int8_t console_adapter(void) { return writer_adapter(); }

void console_size(uint8_t* columns, uint8_t* rows) {
    *columns = console.area_cols;
    *rows = console.area_rows;
}

int console_set_rows(uint8_t columns, uint8_t rows) {
    if (writer_set_rows(columns, rows) != 0) return -1;
    console_init();
    console.cursor_col = 0;
    console.cursor_row = 0;
    sync_cursor();
    return 0;
}

void console_use_bios(void) { writer_use_bios(); }

void console_set_color(uint8_t attribute) { console.write_attr = attribute; }

void console_set_background(uint8_t attribute) { console.fill_attr = attribute; }

void console_write(const char* text) {
    const char* p = text;
    while (*p) {
        switch (static_cast<uint8_t>(*p)) {
        case BEL:
            sync_cursor();
            writer_bell();
            ++p;
            continue;
        case BS:
            console.cursor_col = static_cast<uint8_t>(console.cursor_col - 1);
            ++p;
            continue;
        case LF:
            line_down();
            ++p;
            continue;
        case CR:
            console.cursor_col = 0;
            ++p;
            continue;
        default:
            break;
        }
        size_t run = put_run(p);
        if (run) {
            p += run;
            continue;
        }
        cell_char character;
        p += next_cell_char(p, &character);
        put_char(&character);
    }
    sync_cursor();
}

void console_repeat(uint8_t character, uint8_t count) {
    if (count == 0) return;
    const char* glyph = glyph_text(character);
    cell_char cell;
    next_cell_char(*glyph ? glyph : " ", &cell);
    for (uint8_t i = 0; i < count; ++i) put_char(&cell);
    sync_cursor();
}

void console_newline(void) {
    console.cursor_col = 0;
    sync_cursor();
    line_down();
    sync_cursor();
}

void console_return(void) {
    console.cursor_col = 0;
    sync_cursor();
}

void console_goto(uint8_t column, uint8_t row) {
    console.cursor_col = column;
    console.cursor_row = row;
    sync_cursor();
}

uint8_t console_column(void) { return console.cursor_col; }

uint8_t console_row(void) { return console.cursor_row; }

void console_clear_screen(void) {
    console.fill_attr = static_cast<uint8_t>(start_attribute);
    if (console.area_cols && console.area_rows) writer_scroll(0, console.fill_attr);
    console.cursor_col = 0;
    console.cursor_row = 0;
    sync_cursor();
}

void console_clear_eol(void) {
    if (!inside()) return;
    writer_blank(console.cursor_col, console.cursor_row,
                 static_cast<uint8_t>(console.area_cols - console.cursor_col), console.fill_attr);
}

uint8_t console_can_pause(void) { return writer_pages_output() ? 1 : 0; }

uint8_t console_follow_size(void) {
    screen_start start = {console.area_cols, console.area_rows, console.cursor_col, console.cursor_row, 0, 0x07, 0};
    if (!writer_new_size(&start) || start.columns == 0 || start.rows == 0) return 0;
    console.area_cols = start.columns;
    console.area_rows = start.rows;
    console.cursor_col = start.cursor_col;
    console.cursor_row = start.cursor_row < start.rows ? start.cursor_row : static_cast<uint8_t>(start.rows - 1);
    sync_cursor();
    return 1;
}

uint16_t console_read_key(void) { return console_wait_key(nullptr); }

void console_flush(void) { writer_flush(); }

uint16_t console_wait_key(const char* prompt) {
    writer_flush();
    return writer_read_key(prompt);
}
