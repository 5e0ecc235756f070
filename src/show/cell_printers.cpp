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

// A cell's room: the name, the blanks up to the widest name field and what stands around
// the name, and the fields before or after it.
enum { CELL_CAP = LONG_NAME_CAP + 176 };

// The cell being built, all its fields in one room, written in place: its fields are
// numbers and texts of known widths, so they are written directly rather than through
// rt_format. On the colour console each field is written in its colour as it ends; plain
// output, which has no colours to tell apart, takes the whole cell in one piece at its
// end. The room is not on the stack because the cell printers lie at the bottom of the
// DOS build's deepest chain of calls (tools/dos-stack-depth), where its bytes would be
// taken from the heap.
struct cell_room {
    char     text[CELL_CAP];   // the fields so far; a byte stays for the terminator
    unsigned used;             // bytes of text
    unsigned field;            // where the field being built begins
};

cell_room cell;

// Room for count more bytes, taken; null when the cell has no room for them.
char* take(unsigned count) {
    if (count >= CELL_CAP - cell.used) return nullptr;
    char* at = cell.text + cell.used;
    cell.used += count;
    return at;
}

// What is left of count bytes where the room ends.
unsigned fitting(size_t count) {
    size_t room = CELL_CAP - 1 - cell.used;
    return static_cast<unsigned>(count < room ? count : room);
}

void add_char(char c) {
    if (char* at = take(1)) *at = c;
}

void add_fill(char c, unsigned count) {
    count = fitting(count);
    rt_memset(cell.text + cell.used, c, count);
    cell.used += count;
}

void add_bytes(const char* text, size_t length) {
    unsigned n = fitting(length);
    rt_memcpy(cell.text + cell.used, text, n);
    cell.used += n;
}

void add_text(const char* text) { add_bytes(text, rt_strlen(text)); }

// "%-Ns": the text, then blanks up to width display columns.
void add_left(const char* text, size_t length, unsigned width) {
    add_bytes(text, length);
    size_t columns = rt_text_columns(text, length);
    if (width > columns) add_fill(' ', static_cast<unsigned>(width - columns));
}

// A text of three letters, as a month's name is.
void add_three(const char* text) {
    if (char* at = take(3)) rt_memcpy(at, text, 3);
}

// "%Nlu" with fill ' ', "%0Nlu" with fill '0'; BASE 16 for "%NX". The base is a constant
// of the code, so the divisions by it are multiplications.
template <unsigned BASE = 10>
void add_number(unsigned long value, unsigned width, char fill) {
    static const char digits[] = "0123456789ABCDEF";
    char scratch[24];
    char* end = scratch + sizeof scratch;
    char* p = end;
    do {
        *--p = digits[value % BASE];
        value /= BASE;
    } while (value);
    unsigned n = static_cast<unsigned>(end - p);
    if (width > n) add_fill(fill, width - n);
    add_bytes(p, n);
}

// The two digits of a value below 100 at at: every field of a DOS date and time word is
// (the widest, the hours and the minutes, hold 5 and 6 bits; the year goes by century).
void put_two_digits(char* at, unsigned value) {
    at[0] = digit_pairs[2 * value];
    at[1] = digit_pairs[2 * value + 1];
}

// "%02d", the commonest field: the day, the month, the hours, minutes and seconds.
void add_two_digits(unsigned value) {
    if (value >= 100) {
        add_number(value, 2, '0');
        return;
    }
    if (char* at = take(2)) put_two_digits(at, value);
}

// "%Ns" of a size grouped with commas.
void add_grouped_size(file_size_t size, unsigned width) {
    char text[WIDE_TEXT_CAP];
    char* end = text + sizeof text;
    const char* digits = size_high(size) == 0 ? group_ulong(size_low(size), end) : format_size(size, text);
    size_t length = size_high(size) == 0 ? static_cast<size_t>(end - digits) : rt_strlen(digits);
    if (width > length) add_fill(' ', static_cast<unsigned>(width - length));
    add_bytes(digits, length);
}

// The field built since the last one ends in color: the colour console writes it now.
void end_field(uint8_t color) {
    if (!settings.color) {
        cell.field = cell.used;
        return;
    }
    cell.text[cell.used] = 0;
    put_bytes(color, cell.text + cell.field, cell.used - cell.field);
    cell.used = cell.field = 0;
}

// The cell ends: plain output takes its fields, all in one piece.
void end_cell() {
    if (cell.used) {
        cell.text[cell.used] = 0;
        put_bytes(0, cell.text, cell.used);
    }
    cell.used = cell.field = 0;
}

// "%-8s%-4s" of a short name, with before and after around it.
void put_short_name(uint8_t color, const file_entry* e, const char* before, const char* after) {
    add_text(before);
    add_left(e->base, rt_strlen(e->base), 8);
    add_left(e->ext, rt_strlen(e->ext), 4);
    add_text(after);
    end_field(color);
}

// A long name between before and after.
void put_long_name(uint8_t color, const file_entry* e, const char* before, const char* after) {
    add_text(before);
    add_bytes(e->name, name_length_of(e));
    add_text(after);
    end_field(color);
}

unsigned long as_ulong(file_size_t size) { return static_cast<unsigned long>(size); }

// A size in millions, thousands or bytes: the number in colorsize, the suffix in the
// suffix colour. Sizes in bytes take byte_width columns and then byte_after.
void put_scaled_size(file_size_t size, const char* m_suffix, const char* k_suffix,
                     unsigned byte_width, const char* byte_after) {
    if (size > M_ABOVE) {
        add_number(as_ulong(size / MILLION), 5, ' ');        // "%5lu"
        end_field(settings.colorsize);
        add_text(m_suffix);
        end_field(suffix_color());
    } else if (size > K_ABOVE) {
        add_number(as_ulong(size / THOUSAND), 5, ' ');       // "%5lu"
        end_field(settings.colorsize);
        add_text(k_suffix);
        end_field(suffix_color());
    } else {
        add_number(as_ulong(size), byte_width, ' ');         // "%6lu" and the rest
        add_text(byte_after);
        end_field(settings.colorsize);
    }
}

// The 7-character size field of the long-name cells.
void put_long_size_field(const file_entry* e) {
    if (e->is_dir) {
        add_text(" <DIR> ");
        end_field(settings.colordir);
    } else {
        put_scaled_size(e->size, "M ", "K ", 6, " ");
    }
}

// "%02d-%3s-%02d "
void put_day_month_year(const entry_stamp& s) {
    add_two_digits(s.day);
    add_char('-');
    add_three(month_name(s.month));
    add_char('-');
    add_two_digits(s.year % 100);
    add_char(' ');
    end_field(settings.colordate);
}

// "%02d:%02d", then after
void put_hours_minutes(const entry_stamp& s, const char* after) {
    add_two_digits(s.hours);
    add_char(':');
    add_two_digits(s.minutes);
    add_text(after);
    end_field(settings.colortime);
}

// long_name_format is "%-Ns": the name, then blanks up to N display columns.
void put_long_name_field(const file_entry* e) {
    unsigned width = 0;
    for (const char* f = long_name_format; *f; ++f) {
        if (*f >= '0' && *f <= '9') width = width * 10 + static_cast<unsigned>(*f - '0');
    }
    add_left(e->name, name_length_of(e), width);
    end_field(name_color_of(e));
}

// ---- both name kinds ----

void one_column_cell(const file_entry* e) {
    if (e->is_dir) add_fill(' ', 14);            // "%14s "
    else add_grouped_size(e->size, 14);
    add_char(' ');
    end_field(settings.colorsize);
    if (e->attr > LETTERED_ATTRIBUTES) {         // " 0x%2X  "
        add_text(" 0x");
        add_number<16>(e->attr, 2, ' ');
        add_text("  ");
        end_field(HEX_ATTRIBUTE_COLOR);
    } else {                                     // "%5s "
        add_bytes(attribute_text[e->attr], ATTRIBUTE_TEXT_CAP - 1);
        add_char(' ');
        end_field(settings.colorattr);
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    if (char* at = take(13)) {                   // "%3s %02d, %04lu "
        rt_memcpy(at, month_name(s.month), 3);
        at[3] = ' ';
        put_two_digits(at + 4, s.day);
        at[6] = ',';
        at[7] = ' ';
        put_two_digits(at + 8, s.year / 100);    // a year of four digits
        put_two_digits(at + 10, s.year % 100);
        at[12] = ' ';
    }
    end_field(settings.colordate);
    if (char* at = take(9)) {                    // "%02d:%02d:%02d "
        put_two_digits(at, s.hours);
        at[2] = ':';
        put_two_digits(at + 3, s.minutes);
        at[5] = ':';
        put_two_digits(at + 6, s.seconds);
        at[8] = ' ';
    }
    end_field(settings.colortime);
    uint8_t color = name_color_of(e);
    const char* before = e->is_dir ? "[" : "";
    const char* after = e->is_dir ? "]" : " ";
    if (long_names_active) put_long_name(color, e, before, after);   // "[%s]" or "%s "
    else put_short_name(color, e, before, after);                    // "[%-8s%-4s]" or "%-8s%-4s "
    end_cell();
}

// ---- short names ----

void two_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_short_name(color, e, "", "    <DIR>  ");   // "%-8s%-4s    <DIR>  "
    } else {
        put_short_name(color, e, "", "  ");   // "%-8s%-4s  "
        if (e->size > M_ABOVE) {
            add_number(as_ulong(e->size / THOUSAND), 6, ' ');   // "%6lu"
            end_field(settings.colorsize);
            add_text("K  ");
            end_field(suffix_color());
        } else {
            add_number(as_ulong(e->size), 7, ' ');              // "%7lu  "
            add_text("  ");
            end_field(settings.colorsize);
        }
    }
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_hours_minutes(s, "");
    end_cell();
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
    add_two_digits(s.month);                     // "%02d-%02d"
    add_char('-');
    add_two_digits(s.year % 100);
    end_field(settings.colordate);
    end_cell();
}

void four_column_short_cell(const file_entry* e) {
    uint8_t color = name_color_of(e);
    if (e->is_dir) {
        put_short_name(color, e, "", "  <DIR>");   // "%-8s%-4s  <DIR>"
    } else {
        put_short_name(color, e, "", " ");   // "%-8s%-4s "
        put_scaled_size(e->size, "M", "K", 6, "");
    }
    end_cell();
}

void six_column_short_cell(const file_entry* e) {
    put_short_name(name_color_of(e), e, "", "");   // "%-8s%-4s"
    end_cell();
}

// ---- long names ----

void two_column_long_cell(const file_entry* e) {
    put_long_size_field(e);
    entry_stamp s = decode_stamp(e->date, e->time);
    put_day_month_year(s);
    put_hours_minutes(s, " ");
    put_long_name_field(e);
    end_cell();
}

void four_column_long_cell(const file_entry* e) {
    put_long_size_field(e);
    put_long_name_field(e);
    end_cell();
}

void six_column_long_cell(const file_entry* e) {
    put_long_name_field(e);
    end_cell();
}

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
