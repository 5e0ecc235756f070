/*
 * Undoes what a run leaves in the program's globals, so that the next test starts from known
 * values.
 */
#include "support/core_state.h"

#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"

void reset_core_state() {
    settings = default_settings;
    // Freed while target_spec_count still tells how many there are; the count is zeroed only
    // afterwards.
    for (unsigned i = 0; i < target_spec_count; ++i) rt_free(target_specs[i]);
    target_spec_count = 0;
    forget_qualified_files();
    forget_listed_order();
    exclude_spec_count = 0;
    batch_before[0] = 0;
    batch_after[0] = 0;
    screen_rows = 25;
    column_count = 0;
    find_attr_mask = SEARCH_VISIBLE_ENTRIES;
    search_failed = 0;
    rt_heap_fail_after(-1);
}
