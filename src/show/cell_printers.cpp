// The cell printers: one function per cell layout, gathered in two tables indexed by the
// requested column count, one for short names and one for long names.
#include "app/args.h"
#include "app/settings.h"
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

void put_piece(uint8_t color, const char* format, ...) {
    char piece[PIECE_CAP];
    va_list args;
    va_start(args, format);
    rt_vformat(piece, sizeof piece, format, args);
    va_end(args);
    put_text(color, piece);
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
// suffix colour.
void put_scaled_size(file_size_t size, const char* m_suffix, const char* k_suffix,
                     const char* byte_format) {
    if (size > M_ABOVE) {
        put_piece(settings.colorsize, "%5lu", as_ulong(size / MILLION));
        put_text(suffix_color(), m_suffix);
    } else if (size > K_ABOVE) {
        put_piece(settings.colorsize, "%5lu", as_ulong(size / THOUSAND));
        put_text(suffix_color(), k_suffix);
    } else {
        put_piece(settings.colorsize, byte_format, as_ulong(size));
    }
}

// The 7-character size field of the long-name cells.
void put_long_size_field(const file_entry* e) {
    if (e->is_dir) put_text(settings.colordir, " <DIR> ");
    else put_scaled_size(e->size, "M ", "K ", "%6lu ");
}

void put_day_month_year(const entry_stamp& s) {
    put_piece(settings.colordate, "%02d-%3s-%02d ", s.day, month_name(s.month), s.year % 100);
}

void put_long_name_field(const file_entry* e) {
    put_name_piece(name_color_of(e), long_name_format, e->name);
}

// ---- both name kinds ----

void one_column_cell(const file_entry* e) {
    if (e->is_dir) {
        put_piece(settings.colorsize, "%14s ", "");
    } else {
        char size_text[WIDE_TEXT_CAP];
        put_piece(settings.colorsize, "%14s ", format_size(e->size, size_text));
    }
    if (e->attr > LETTERED_ATTRIBUTES) put_piece(HEX_ATTRIBUTE_COLOR, " 0x%2X  ", e->attr);
    else put_piece(settings.colorattr, "%5s ", attribute_text[e->attr]);
    entry_stamp s = decode_stamp(e->date, e->time);
    put_piece(settings.colordate, "%3s %02d, %04lu ", month_name(s.month), s.day,
              static_cast<unsigned long>(s.year));
    put_piece(settings.colortime, "%02d:%02d:%02d ", s.hours, s.minutes, s.seconds);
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
        if (e->size > M_ABOVE) {
            put_piece(settings.colorsize, "%6lu", as_ulong(e->size / THOUSAND));
            put_text(suffix_color(), "K  ");
        } else {
            put_piece(settings.colorsize, "%7lu  ", as_ulong(e->size));
        }
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_piece(settings.colortime, "%02d:%02d", s.hours, s.minutes);
}

void three_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_name_piece(color, "%-8s%-4s  <DIR> ", e->base, e->ext);
    } else {
        put_name_piece(color, "%-8s%-4s ", e->base, e->ext);
        put_scaled_size(e->size, "M ", "K ", "%6lu ");
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    put_piece(settings.colordate, "%02d-%02d", s.month, s.year % 100);
}

void four_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_name_piece(color, "%-8s%-4s  <DIR>", e->base, e->ext);
        return;
    }
    put_name_piece(color, "%-8s%-4s ", e->base, e->ext);
    put_scaled_size(e->size, "M", "K", "%6lu");
}

void six_column_short_cell(const file_entry* e) {
    put_name_piece(name_color_of(e), "%-8s%-4s", e->base, e->ext);
}

// ---- long names ----

void two_column_long_cell(const file_entry* e) {
    put_long_size_field(e);
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_piece(settings.colortime, "%02d:%02d ", s.hours, s.minutes);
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
