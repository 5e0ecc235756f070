// Fitting a long-name listing to the screen: the cells per row and the width of the name
// field follow from the longest name, measured in display columns.
#include "console/console.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "show/cells.h"
#include "show/listing.h"

char long_name_format[LONG_NAME_FORMAT_CAP] = "%-40s";

namespace {

unsigned longest_name() {
    unsigned longest = 0;
    for (const file_entry* e = file_list; e; e = e->next) longest = wider_name_columns(e, longest);
    return longest;
}

// The room a cell needs beside its name: size, date and time for two columns, the size
// for four; the one-column cell takes a whole line.
unsigned reserved_width(uint16_t columns, unsigned longest) {
    switch (columns) {
    case 1: return SCREEN_COLUMNS - 1u;   // with its separator, the whole line
    case 2: return longest + 23;
    case 4: return longest + 7;
    default: return longest;
    }
}

int name_field_width(uint16_t columns, unsigned column_width) {
    int width = static_cast<int>(column_width);
    switch (columns) {
    case 1: return 40;
    case 2: return width - 24;
    case 4: return width - 8;
    default: return width - 1;
    }
}

}  // namespace

unsigned wider_name_columns(const file_entry* entry, unsigned longest) {
    // A name never takes more columns than it has bytes, so most need no measuring.
    size_t bytes = rt_strlen(entry->name);
    if (bytes <= longest) return longest;
    unsigned columns = static_cast<unsigned>(rt_text_columns(entry->name, bytes));
    return columns > longest ? columns : longest;
}

void fit_long_names(uint16_t columns) {
    // The one-column cell takes a whole line whatever its name: no walk to measure them.
    fit_long_names_for(columns, columns == 1 ? 0 : longest_name());
}

void fit_long_names_for(uint16_t columns, unsigned longest) {
    unsigned reserved = reserved_width(columns, longest);
    unsigned cells = unsigned{SCREEN_COLUMNS} / (reserved + 1);
    if (cells == 0) cells = 1;
    if (cells > columns) cells = columns;
    if (cells == 0) cells = 1;   // no columns asked for: one cell per row
    cells_per_row = static_cast<uint16_t>(cells);
    int field = name_field_width(columns, unsigned{SCREEN_COLUMNS} / cells);
    if (field < 0) field = 0;
    rt_format(long_name_format, sizeof long_name_format, "%c-%ds", '%', field);
}
