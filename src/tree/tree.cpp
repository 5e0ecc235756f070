// Tree mode: for each target specification in order, the tree below its directory is
// scanned, sorted and drawn. No grouping: every specification gets its own tree.
#include "tree/tree.h"

#include "run/run_values.h"
#include "settings/settings.h"
#include "scan/dos_services.h"
#include "scan/specs.h"
#include "show/output.h"
#include "tree/tree_scan.h"
#include "tree/tree_show.h"
#include "tree/tree_sort.h"

tree_node* tree_sentinel = nullptr;

void tree_list(void) {
    for (unsigned i = 0; i < target_spec_count; ++i) {
        const char* spec = target_specs[i];
        set_tree_dir(spec);
        root_path[0] = spec[0];
        long_names_active = settings.long_names_enabled &&
                            lfn_volume_info(root_path, fs_name_buffer) == 0;
        tree_start(spec);
        sort_tree();
        show_tree();
        put_done();
        // Each tree is drawn once, so it goes before the next one is read.
        release_tree(tree_root);
        tree_root = nullptr;
    }
}
