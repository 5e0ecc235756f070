// The across and down layouts: cells of one printer in rows, separated by the vertical
// frame character.
#include "show/layouts.h"

#include "app/args.h"
#include "app/settings.h"
#include "rt/rt.h"
#include "scan/specs.h"
#include "show/cells.h"
#include "show/listing.h"
#include "show/output.h"
#include "show/totals.h"

namespace {

// Sets cells_per_row and returns the printer of this listing's cells.
cell_printer prepare_cells() {
    uint16_t columns = listing_columns();
    if (long_names_active) {
        fit_long_names(columns);
        return long_cell_printers[columns];
    }
    cells_per_row = columns;
    return short_cell_printers[columns];
}

void put_separator() { put_repeat(settings.colorframe, frame_chars[FRAME_VERTICAL], 1); }

}  // namespace

void show_across(void) {
    cell_printer print = prepare_cells();
    show_header();
    unsigned count = 0;
    for (const file_entry* e = file_list; e; e = e->next) {
        rt_prefetch(e->next);   // the next entry arrives while this one is formatted
        print(e);
        if (++count == cells_per_row) {
            put_newline();
            count = 0;
        } else {
            put_separator();
        }
    }
    if (count != 0) put_newline();
    show_footer();
}

// The leftmost columns hold one entry more when the entries do not fill every row, so
// the empty slots are at the right end of the last row.
void show_down(void) {
    cell_printer print = prepare_cells();
    unsigned cells = cells_per_row;
    unsigned n = file_count > 0 ? static_cast<unsigned>(file_count) : 0;
    unsigned rows = n / cells;
    unsigned rem = n % cells;

    // The walk to each column's first entry stops at the last column's start.
    const file_entry* next_of_column[CELL_PRINTER_COUNT];
    const file_entry* e = file_list;
    next_of_column[0] = e;
    for (unsigned k = 1; k < cells; ++k) {
        unsigned held = k - 1 < rem ? rows + 1 : rows;
        for (unsigned i = 0; i < held && e; ++i) e = e->next;
        next_of_column[k] = e;
    }
    if (rem > 0) ++rows;

    show_header();
    unsigned slots = rows * cells;
    for (unsigned s = 0; s < slots; ++s) {
        unsigned k = s % cells;
        if (s < n && next_of_column[k]) {
            rt_prefetch(next_of_column[k]->next);   // arrives while the row is formatted
            print(next_of_column[k]);
            next_of_column[k] = next_of_column[k]->next;
        } else {
            put_repeat(settings.colorframe, ' ', cell_widths[cells]);
        }
        if (k == cells - 1) put_newline();
        else put_separator();
    }
    show_footer();
}
