// The listing of one directory group: the choice of layout, and the batch output.
#include "show/listing.h"

#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "show/cells.h"
#include "show/layouts.h"
#include "show/output.h"
#include "show/totals.h"

uint16_t cells_per_row = 0;
const uint16_t cell_widths[8] = {0, 0, 39, 25, 19, 15, 12, 11};

namespace {

// One bare name per line, between the texts of '[' and ']', straight to standard output.
void show_batch() {
    for (const file_entry* e = file_list; e; e = e->next) {
        rt_out(batch_before);
        rt_out(e->name);
        rt_out(batch_after);
        rt_out("\n");
    }
}

void show_empty() {
    show_header();
    put_text(settings.colordefalt, "No matching files found.\n\r");
    show_footer();
}

}  // namespace

uint16_t listing_columns(void) {
    if (column_count == 0 || column_count >= CELL_PRINTER_COUNT) return 1;
    return column_count;
}

void show_listing(void) {
    if (settings.batch_mode) show_batch();
    else if (!file_list) show_empty();
    else if (settings.by_extension) show_by_extension();
    else if (settings.horz) show_across();
    else show_down();
}
