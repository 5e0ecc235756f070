// The cell printers: one function per cell layout, gathered in two tables indexed by the
// requested column count, one for short names and one for long names.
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
// A piece with a name: the name, the blanks up to the widest name field and what stands
// around the name.
enum { NAME_PIECE_CAP = LONG_NAME_CAP + 128 };

// A piece of a cell, built in place: its fields are numbers and texts of known widths,
// so they are written directly rather than through rt_format, and the piece knows its
// length. Each caller names the format its piece stands for. Pieces without a name are
// ASCII, so their columns are their bytes; a piece with a name has room for any name.
struct piece {
    char*    text;
    unsigned cap;    // bytes of text, terminator included
    unsigned used;
};

piece piece_in(char* room, unsigned cap) { return piece{room, cap, 0}; }

// The room of the name pieces, one at a time: each is written before the next is built.
// It is not on the stack because the cell printers lie at the bottom of the DOS build's
// deepest chain of calls (tools/dos-stack-depth), where its bytes would be taken from the
// heap twice over: two name printers' frames stand on that chain.
char name_room[NAME_PIECE_CAP];

piece name_piece() { return piece_in(name_room, sizeof name_room); }

void add_char(piece& p, char c) {
    if (p.used + 1 < p.cap) p.text[p.used++] = c;
}

void add_fill(piece& p, char c, unsigned count) {
    while (count--) add_char(p, c);
}

void add_bytes(piece& p, const char* text, size_t length) {
    size_t room = p.cap - 1 - p.used;
    if (length > room) length = room;
    rt_memcpy(p.text + p.used, text, length);
    p.used += static_cast<unsigned>(length);
}

void add_text(piece& p, const char* text) { add_bytes(p, text, rt_strlen(text)); }

// "%Ns": the text right-aligned in width columns.
void add_right(piece& p, const char* text, unsigned width) {
    unsigned length = static_cast<unsigned>(rt_strlen(text));
    if (width > length) add_fill(p, ' ', width - length);
    add_bytes(p, text, length);
}

// "%-Ns": the text, then blanks up to width display columns.
void add_left(piece& p, const char* text, size_t length, unsigned width) {
    add_bytes(p, text, length);
    size_t columns = rt_text_columns(text, length);
    if (width > columns) add_fill(p, ' ', static_cast<unsigned>(width - columns));
}

// "%Nlu" with fill ' ', "%0Nlu" with fill '0'; BASE 16 for "%NX". The base is a constant
// of the code, so the divisions by it are multiplications.
template <unsigned BASE = 10>
void add_number(piece& p, unsigned long value, unsigned width, char fill) {
    static const char digits[] = "0123456789ABCDEF";
    if (BASE == 10 && width == 2 && fill == '0' && value < 100) {   // "%02d", the commonest
        add_char(p, static_cast<char>('0' + value / 10));
        add_char(p, static_cast<char>('0' + value % 10));
        return;
    }
    char scratch[24];
    unsigned n = 0;
    do {
        scratch[n++] = digits[value % BASE];
        value /= BASE;
    } while (value);
    if (width > n) add_fill(p, fill, width - n);
    while (n) add_char(p, scratch[--n]);
}

void put_built(uint8_t color, piece& p) {
    p.text[p.used] = 0;
    put_bytes(color, p.text, p.used);
}

// "%-8s%-4s" of a short name, with before and after around it.
void put_short_name(uint8_t color, const file_entry* e, const char* before, const char* after) {
    piece name = name_piece();
    add_text(name, before);
    add_left(name, e->base, rt_strlen(e->base), 8);
    add_left(name, e->ext, rt_strlen(e->ext), 4);
    add_text(name, after);
    put_built(color, name);
}

// A long name between before and after.
void put_long_name(uint8_t color, const file_entry* e, const char* before, const char* after) {
    piece name = name_piece();
    add_text(name, before);
    add_bytes(name, e->name, name_length_of(e));
    add_text(name, after);
    put_built(color, name);
}

unsigned long as_ulong(file_size_t size) { return static_cast<unsigned long>(size); }

// A size in millions, thousands or bytes: the number in colorsize, the suffix in the
// suffix colour. Sizes in bytes take byte_width columns and then byte_after.
void put_scaled_size(file_size_t size, const char* m_suffix, const char* k_suffix,
                     unsigned byte_width, const char* byte_after) {
    char room[PIECE_CAP];
    piece number = piece_in(room, sizeof room);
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
    char room[PIECE_CAP];
    piece date = piece_in(room, sizeof room);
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
    char room[PIECE_CAP];
    piece time = piece_in(room, sizeof room);
    add_number(time, s.hours, 2, '0');
    add_char(time, ':');
    add_number(time, s.minutes, 2, '0');
    add_text(time, after);
    put_built(settings.colortime, time);
}

// long_name_format is "%-Ns": the name, then blanks up to N display columns.
void put_long_name_field(const file_entry* e) {
    unsigned width = 0;
    for (const char* f = long_name_format; *f; ++f) {
        if (*f >= '0' && *f <= '9') width = width * 10 + static_cast<unsigned>(*f - '0');
    }
    piece name = name_piece();
    add_left(name, e->name, name_length_of(e), width);
    put_built(name_color_of(e), name);
}

// ---- both name kinds ----

void one_column_cell(const file_entry* e) {
    char size_room[PIECE_CAP];
    piece size = piece_in(size_room, sizeof size_room);   // "%14s "
    if (e->is_dir) {
        add_fill(size, ' ', 14);
    } else {
        char size_text[WIDE_TEXT_CAP];
        add_right(size, format_size(e->size, size_text), 14);
    }
    add_char(size, ' ');
    put_built(settings.colorsize, size);
    char attr_room[PIECE_CAP];
    piece attr = piece_in(attr_room, sizeof attr_room);
    if (e->attr > LETTERED_ATTRIBUTES) {   // " 0x%2X  "
        add_text(attr, " 0x");
        add_number<16>(attr, e->attr, 2, ' ');
        add_text(attr, "  ");
        put_built(HEX_ATTRIBUTE_COLOR, attr);
    } else {                               // "%5s "
        add_right(attr, attribute_text[e->attr], 5);
        add_char(attr, ' ');
        put_built(settings.colorattr, attr);
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    char date_room[PIECE_CAP];
    piece date = piece_in(date_room, sizeof date_room);   // "%3s %02d, %04lu "
    add_right(date, month_name(s.month), 3);
    add_char(date, ' ');
    add_number(date, s.day, 2, '0');
    add_text(date, ", ");
    add_number(date, s.year, 4, '0');
    add_char(date, ' ');
    put_built(settings.colordate, date);
    char time_room[PIECE_CAP];
    piece time = piece_in(time_room, sizeof time_room);   // "%02d:%02d:%02d "
    add_number(time, s.hours, 2, '0');
    add_char(time, ':');
    add_number(time, s.minutes, 2, '0');
    add_char(time, ':');
    add_number(time, s.seconds, 2, '0');
    add_char(time, ' ');
    put_built(settings.colortime, time);
    uint8_t color = name_color_of(e);
    const char* before = e->is_dir ? "[" : "";
    const char* after = e->is_dir ? "]" : " ";
    if (long_names_active) put_long_name(color, e, before, after);   // "[%s]" or "%s "
    else put_short_name(color, e, before, after);                    // "[%-8s%-4s]" or "%-8s%-4s "
}

// ---- short names ----

void two_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_short_name(color, e, "", "    <DIR>  ");   // "%-8s%-4s    <DIR>  "
    } else {
        put_short_name(color, e, "", "  ");   // "%-8s%-4s  "
        char size_room[PIECE_CAP];
        piece size = piece_in(size_room, sizeof size_room);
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
        put_short_name(color, e, "", "  <DIR> ");   // "%-8s%-4s  <DIR> "
    } else {
        put_short_name(color, e, "", " ");   // "%-8s%-4s "
        put_scaled_size(e->size, "M ", "K ", 6, " ");
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    char date_room[PIECE_CAP];
    piece date = piece_in(date_room, sizeof date_room);   // "%02d-%02d"
    add_number(date, s.month, 2, '0');
    add_char(date, '-');
    add_number(date, s.year % 100, 2, '0');
    put_built(settings.colordate, date);
}

void four_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_short_name(color, e, "", "  <DIR>");   // "%-8s%-4s  <DIR>"
        return;
    }
    put_short_name(color, e, "", " ");   // "%-8s%-4s "
    put_scaled_size(e->size, "M", "K", 6, "");
}

void six_column_short_cell(const file_entry* e) {
    put_short_name(name_color_of(e), e, "", "");   // "%-8s%-4s"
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
