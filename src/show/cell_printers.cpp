// The cell printers: one function per cell layout, gathered in two tables indexed by the
// requested column count, one for short names and one for long names.
#include "app/args.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/specs.h"
#include "show/cells.h"
#include "show/output.h"
#include "show/totals.h"

namespace {

// Sizes in cells use decimal units.
const file_size_t THOUSAND = 1000;
const file_size_t MILLION = 1000000;
const file_size_t K_ABOVE = 999999;      // above this, sizes are shown in K
const file_size_t M_ABOVE = 99999999;    // above this, in M (in K for two short columns)

const uint8_t HEX_ATTRIBUTE_COLOR = 0x0C;   // attribute bytes that no letters describe
const uint8_t LETTERED_ATTRIBUTES = 0x3F;

enum { PIECE_CAP = 48 };   // one formatted piece without a name

// A piece of a cell without a name, built in place: its fields are numbers and short
// texts of known widths, so they are written directly rather than through rt_format.
// Each caller names the format its piece stands for. The texts are ASCII, so their
// columns are their bytes.
struct piece {
    char     text[PIECE_CAP];
    unsigned used;
};

void add_char(piece& p, char c) {
    if (p.used + 1 < PIECE_CAP) p.text[p.used++] = c;
}

void add_fill(piece& p, char c, unsigned count) {
    while (count--) add_char(p, c);
}

void add_text(piece& p, const char* text) {
    while (*text) add_char(p, *text++);
}

// "%Ns": the text right-aligned in width columns.
void add_right(piece& p, const char* text, unsigned width) {
    unsigned length = static_cast<unsigned>(rt_strlen(text));
    if (width > length) add_fill(p, ' ', width - length);
    add_text(p, text);
}

// "%Nlu" with fill ' ', "%0Nlu" with fill '0'; base 16 for "%NX".
void add_number(piece& p, unsigned long value, unsigned width, char fill, unsigned base = 10) {
    static const char digits[] = "0123456789ABCDEF";
    char scratch[24];
    unsigned n = 0;
    do {
        scratch[n++] = digits[value % base];
        value /= base;
    } while (value);
    if (width > n) add_fill(p, fill, width - n);
    while (n) add_char(p, scratch[--n]);
}

void put_built(uint8_t color, piece& p) {
    p.text[p.used] = 0;
    put_text(color, p.text);
}

// Pieces that hold a name go through the shared work line, which fits any name.
void put_name_piece(uint8_t color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    rt_vformat(token_buffer, sizeof token_buffer, format, args);
    va_end(args);
    put_text(color, token_buffer);
}

unsigned long as_ulong(file_size_t size) { return static_cast<unsigned long>(size); }

// A size in millions, thousands or bytes: the number in colorsize, the suffix in the
// suffix colour. Sizes in bytes take byte_width columns and then byte_after.
void put_scaled_size(file_size_t size, const char* m_suffix, const char* k_suffix,
                     unsigned byte_width, const char* byte_after) {
    piece number = {{}, 0};
    if (size > M_ABOVE) {
        add_number(number, as_ulong(size / MILLION), 5, ' ');        // "%5lu"
        put_built(settings.colorsize, number);
        put_text(suffix_color(), m_suffix);
    } else if (size > K_ABOVE) {
        add_number(number, as_ulong(size / THOUSAND), 5, ' ');       // "%5lu"
        put_built(settings.colorsize, number);
        put_text(suffix_color(), k_suffix);
    } else {
        add_number(number, as_ulong(size), byte_width, ' ');         // "%6lu" and the rest
        add_text(number, byte_after);
        put_built(settings.colorsize, number);
    }
}

// The 7-character size field of the long-name cells.
void put_long_size_field(const file_entry* e) {
    if (e->is_dir) put_text(settings.colordir, " <DIR> ");
    else put_scaled_size(e->size, "M ", "K ", 6, " ");
}

// "%02d-%3s-%02d "
void put_day_month_year(const entry_stamp& s) {
    piece date = {{}, 0};
    add_number(date, s.day, 2, '0');
    add_char(date, '-');
    add_right(date, month_name(s.month), 3);
    add_char(date, '-');
    add_number(date, s.year % 100, 2, '0');
    add_char(date, ' ');
    put_built(settings.colordate, date);
}

// "%02d:%02d", then after
void put_hours_minutes(const entry_stamp& s, const char* after) {
    piece time = {{}, 0};
    add_number(time, s.hours, 2, '0');
    add_char(time, ':');
    add_number(time, s.minutes, 2, '0');
    add_text(time, after);
    put_built(settings.colortime, time);
}

void put_long_name_field(const file_entry* e) {
    put_name_piece(name_color_of(e), long_name_format, e->name);
}

// ---- both name kinds ----

void one_column_cell(const file_entry* e) {
    piece size = {{}, 0};   // "%14s "
    if (e->is_dir) {
        add_fill(size, ' ', 14);
    } else {
        char size_text[WIDE_TEXT_CAP];
        add_right(size, format_size(e->size, size_text), 14);
    }
    add_char(size, ' ');
    put_built(settings.colorsize, size);
    piece attr = {{}, 0};
    if (e->attr > LETTERED_ATTRIBUTES) {   // " 0x%2X  "
        add_text(attr, " 0x");
        add_number(attr, e->attr, 2, ' ', 16);
        add_text(attr, "  ");
        put_built(HEX_ATTRIBUTE_COLOR, attr);
    } else {                               // "%5s "
        add_right(attr, attribute_text[e->attr], 5);
        add_char(attr, ' ');
        put_built(settings.colorattr, attr);
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    piece date = {{}, 0};   // "%3s %02d, %04lu "
    add_right(date, month_name(s.month), 3);
    add_char(date, ' ');
    add_number(date, s.day, 2, '0');
    add_text(date, ", ");
    add_number(date, s.year, 4, '0');
    add_char(date, ' ');
    put_built(settings.colordate, date);
    piece time = {{}, 0};   // "%02d:%02d:%02d "
    add_number(time, s.hours, 2, '0');
    add_char(time, ':');
    add_number(time, s.minutes, 2, '0');
    add_char(time, ':');
    add_number(time, s.seconds, 2, '0');
    add_char(time, ' ');
    put_built(settings.colortime, time);
    uint8_t color = name_color_of(e);
    if (long_names_active) put_name_piece(color, e->is_dir ? "[%s]" : "%s ", e->name);
    else put_name_piece(color, e->is_dir ? "[%-8s%-4s]" : "%-8s%-4s ", e->base, e->ext);
}

// ---- short names ----

void two_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_name_piece(color, "%-8s%-4s    <DIR>  ", e->base, e->ext);
    } else {
        put_name_piece(color, "%-8s%-4s  ", e->base, e->ext);
        piece size = {{}, 0};
        if (e->size > M_ABOVE) {
            add_number(size, as_ulong(e->size / THOUSAND), 6, ' ');   // "%6lu"
            put_built(settings.colorsize, size);
            put_text(suffix_color(), "K  ");
        } else {
            add_number(size, as_ulong(e->size), 7, ' ');              // "%7lu  "
            add_text(size, "  ");
            put_built(settings.colorsize, size);
        }
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_hours_minutes(s, "");
}

void three_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_name_piece(color, "%-8s%-4s  <DIR> ", e->base, e->ext);
    } else {
        put_name_piece(color, "%-8s%-4s ", e->base, e->ext);
        put_scaled_size(e->size, "M ", "K ", 6, " ");
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    piece date = {{}, 0};   // "%02d-%02d"
    add_number(date, s.month, 2, '0');
    add_char(date, '-');
    add_number(date, s.year % 100, 2, '0');
    put_built(settings.colordate, date);
}

void four_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_name_piece(color, "%-8s%-4s  <DIR>", e->base, e->ext);
        return;
    }
    put_name_piece(color, "%-8s%-4s ", e->base, e->ext);
    put_scaled_size(e->size, "M", "K", 6, "");
}

void six_column_short_cell(const file_entry* e) {
    put_name_piece(name_color_of(e), "%-8s%-4s", e->base, e->ext);
}

// ---- long names ----

void two_column_long_cell(const file_entry* e) {
    put_long_size_field(e);
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_hours_minutes(s, " ");
    put_long_name_field(e);
}

void four_column_long_cell(const file_entry* e) {
    put_long_size_field(e);
    put_long_name_field(e);
}

void six_column_long_cell(const file_entry* e) { put_long_name_field(e); }

// Column counts without a layout of their own write nothing.
void no_cell(const file_entry*) {}

}  // namespace

const cell_printer short_cell_printers[CELL_PRINTER_COUNT] = {
    no_cell,                   // 0
    one_column_cell,           // 1
    two_column_short_cell,     // 2
    three_column_short_cell,   // 3
    four_column_short_cell,    // 4
    no_cell,                   // 5
    six_column_short_cell,     // 6
};

const cell_printer long_cell_printers[CELL_PRINTER_COUNT] = {
    no_cell,                   // 0
    one_column_cell,           // 1
    two_column_long_cell,      // 2
    no_cell,                   // 3
    four_column_long_cell,     // 4
    no_cell,                   // 5
    six_column_long_cell,      // 6
};
