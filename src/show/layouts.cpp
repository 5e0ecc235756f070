// The across and down layouts: cells of one printer in rows, separated by the vertical
// frame character.
#include "show/layouts.h"

#include "run/run_values.h"
#include "settings/settings.h"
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
    size_t index = 0;
    for (const file_entry* e = file_list; e; e = e->next, ++index) {
        prefetch_entry(e->next);   // the next entry arrives while this one is formatted
        prefetch_entry(listed_ahead(index));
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

namespace {

// The first entries of the columns of a down layout, for every cell count from 1 to the
// largest (kept out of the stack, which is small on DOS): column k of a layout of c cells
// per row begins at column_starts[c * (c - 1) / 2 + k - 1]; column 0 at the head.
enum { START_SLOTS = CELL_PRINTER_COUNT * (CELL_PRINTER_COUNT - 1) / 2 };
const file_entry* column_starts[START_SLOTS];
unsigned          next_start[CELL_PRINTER_COUNT];    // index of the next column start to find
uint8_t           next_column[CELL_PRINTER_COUNT];   // that column, or cells when all are found

unsigned slot_of(unsigned cells, unsigned column) { return cells * (cells - 1) / 2 + column - 1; }

// Where column k of n entries in c cells per row begins: the leftmost columns hold one
// entry more when the entries do not fill every row, so the empty slots are at the right
// end of the last row.
unsigned start_index(unsigned n, unsigned cells, unsigned column) {
    unsigned rows = n / cells, rem = n % cells;
    return column * rows + (column < rem ? column : rem);
}

// One walk along the list finds the column starts for each cell count from fewest to
// most and, when measure is set, the widest name, which decides the cell count of a
// long-name listing: a listing of many entries is walked once before it is written, not
// twice. Without measuring, the walk stops at the last column's start.
unsigned find_column_starts(unsigned fewest, unsigned most, unsigned n, bool measure) {
    bool pending = false;
    for (unsigned cells = fewest; cells <= most; ++cells) {
        for (unsigned column = 1; column < cells; ++column) column_starts[slot_of(cells, column)] = nullptr;
        next_column[cells] = static_cast<uint8_t>(cells > 1 ? 1 : cells);
        next_start[cells] = cells > 1 ? start_index(n, cells, 1) : 0;
        pending = pending || cells > 1;
    }
    unsigned longest = 0;
    unsigned index = 0;
    for (const file_entry* e = file_list; e && (pending || measure); e = e->next, ++index) {
        pending = false;
        for (unsigned cells = fewest; cells <= most; ++cells) {
            while (next_column[cells] < cells && next_start[cells] == index) {
                column_starts[slot_of(cells, next_column[cells])] = e;
                ++next_column[cells];
                if (next_column[cells] < cells) next_start[cells] = start_index(n, cells, next_column[cells]);
            }
            pending = pending || next_column[cells] < cells;
        }
        if (!measure) continue;
        rt_prefetch(e->next);   // arrives while this name is measured
        longest = wider_name_columns(e, longest);
    }
    return longest;
}

}  // namespace

void show_down(void) {
    uint16_t columns = listing_columns();
    unsigned n = file_count > 0 ? static_cast<unsigned>(file_count) : 0;
    cell_printer print;
    if (long_names_active && columns > 1) {
        unsigned longest = find_column_starts(1, columns, n, true);
        fit_long_names_for(columns, longest);
        print = long_cell_printers[columns];
    } else {
        print = prepare_cells();
        find_column_starts(cells_per_row, cells_per_row, n, false);
    }
    unsigned cells = cells_per_row;
    unsigned rows = n / cells;
    unsigned rem = n % cells;
    const file_entry* next_of_column[CELL_PRINTER_COUNT];
    size_t index_of_column[CELL_PRINTER_COUNT];   // where next_of_column is in the list
    next_of_column[0] = file_list;
    for (unsigned k = 1; k < cells; ++k) next_of_column[k] = column_starts[slot_of(cells, k)];
    for (unsigned k = 0; k < cells; ++k) index_of_column[k] = start_index(n, cells, k);
    if (rem > 0) ++rows;

    show_header();
    unsigned slots = rows * cells;
    for (unsigned s = 0; s < slots; ++s) {
        unsigned k = s % cells;
        if (s < n && next_of_column[k]) {
            prefetch_entry(next_of_column[k]->next);   // arrives while the row is formatted
            prefetch_entry(listed_ahead(index_of_column[k]));
            print(next_of_column[k]);
            next_of_column[k] = next_of_column[k]->next;
            ++index_of_column[k];
        } else {
            put_repeat(settings.colorframe, ' ', cell_widths[cells]);
        }
        if (k == cells - 1) put_newline();
        else put_separator();
    }
    show_footer();
}
