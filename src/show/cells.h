// The pieces the listing layouts share: the cell printers, the texts a cell is made of,
// the colour rules and the long-name fitting.
#pragma once
#include <stdint.h>

#include "scan/file_list.h"

// Writes one entry as one cell with put_text, never ending the line.
typedef void (*cell_printer)(const file_entry* entry);

enum { CELL_PRINTER_COUNT = 7 };      // indexes 0 to 6, by column_count
enum { ATTRIBUTE_TEXT_CAP = 6 };      // five letters and the NUL
enum { LONG_NAME_FORMAT_CAP = 16 };   // "%-N" "s" for any field width

extern const cell_printer short_cell_printers[CELL_PRINTER_COUNT];
extern const cell_printer long_cell_printers[CELL_PRINTER_COUNT];

extern const char attribute_text[64][ATTRIBUTE_TEXT_CAP];   // "adshr" by attribute bits
extern const char* const month_names[12];

// The three-letter name of a month field, "???" for a field outside 1 to 12.
const char* month_name(unsigned month);

// The fields of the DOS packed date and time words.
struct entry_stamp {
    unsigned day;
    unsigned month;
    unsigned year;      // four digits
    unsigned hours;
    unsigned minutes;
    unsigned seconds;
};
entry_stamp decode_stamp(uint16_t date, uint16_t time);

// The colour of an entry's name by the S/H/R, directory and extension rules.
uint8_t name_color_of(const file_entry* entry);
// The colour of the K and M suffixes: colorsize with its intensity bit flipped.
uint8_t suffix_color(void);

// The column count the layouts use: column_count, or 1 where it names no layout (0, or
// beyond the printer tables), so that no layout divides by 0 or indexes outside a table.
uint16_t listing_columns(void);

extern char long_name_format[LONG_NAME_FORMAT_CAP];   // format of the long-name field
// Sets cells_per_row and long_name_format for a long-name listing of the given columns.
void fit_long_names(uint16_t columns);
// The same with the widest name of the list already measured (in display columns).
void fit_long_names_for(uint16_t columns, unsigned longest);
// One step of measuring the widest name: the display columns of the entry's name when
// it is wider than longest, else longest.
unsigned wider_name_columns(const file_entry* entry, unsigned longest);
// Display columns of a text on the screen.
unsigned text_columns(const char* text);
