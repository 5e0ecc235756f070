/*
 * Drives the listing: tree mode goes straight to the tree, otherwise the specifications are taken
 * group by group, and each group passes through one file list that is emptied, read, filtered,
 * summed, sorted and shown. The steps share their state in globals: group_first and group_last
 * bound the part of target_specs being read.
 */
#include "app/groups.h"

#include "app/messages.h"
#include "rt/rt.h"
#include "run/run_values.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"
#include "scan/sorting.h"
#include "scan/specs.h"
#include "settings/settings.h"
#include "show/listing.h"
#include "show/output.h"
#include "show/totals.h"
#include "tree/tree.h"

namespace {

void list_group() {
    release_file_list();
    read_directory();
    put_done();
}

}  // namespace

// A folder that cannot be read is reported once for its group; the group is still shown.
void read_directory(void) {
    uint8_t reported = 0;
    for (unsigned i = group_first; i <= group_last && i < target_spec_count; ++i) {
        uint8_t unread = long_names_active ? read_long_names(target_specs[i]) : read_short_names(target_specs[i]);
        if (unread && !reported) {
            report_unread_folder(group_dir);
            reported = 1;
        }
    }
    // Exclusions come off before the sums are gathered, so the sums count only the entries that
    // stay.
    apply_exclusions();
    gather_list_sums();
    if (file_count > 0) order_file_list();
    show_listing();
}

void list_specs(void) {
    if (settings.list_mode == LIST_TREE) {
        tree_list();
        return;
    }
    if (target_spec_count == 0) return;
    if (target_spec_count == 1 && !settings.exec_only) {
        take_only_group();
        list_group();
        return;
    }
    uint16_t remembered_columns = column_count;
    unsigned kept_total = 0;
    for (unsigned first = 0; first < target_spec_count;) {
        // Every group starts from the column count in force before the first one, so a change made
        // for one group does not carry over.
        column_count = remembered_columns;
        first = take_group(first, kept_total);
        kept_total = group_last + 1;
        list_group();
        put_newline();
    }
    // Entries past the last group's end are dropped: with 5 specifications and a final group_last
    // of 2, entries 3 and 4 are freed and the count becomes 3.
    for (unsigned i = kept_total; i < target_spec_count; ++i) rt_free(target_specs[i]);
    target_spec_count = kept_total;
    forget_qualified_files();
}
