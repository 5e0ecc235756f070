// The tree scanner: nodes, the walk over the directories with one shared path buffer,
// and the four size counters of every directory.
#include "tree/tree_scan.h"

#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/block_store.h"
#include "scan/dos_services.h"
#include "scan/specs.h"
#include "show/reports.h"
#include "show/totals.h"
#include "tree/tree_walk.h"

tree_node* tree_root = nullptr;
char       tree_path[PATH_CAP];
uint16_t   tree_depth = 0;
uint8_t    extended_free_space = 0;

namespace {

block_store tree_nodes = {nullptr};   // where the current tree's nodes are cut from

// The records of the one open search. Each directory's search ends before its
// subdirectories are read, so the whole walk shares them.
lfn_find_data long_entry;
find_record   short_entry;

static_assert(PATH_CAP <= 0xFFFF, "a level's mark holds a length of tree_path");

const char root_name[] = "<root>";
const char all_files[] = "*.*";

void fold_name(char* name, bool upper) {
    for (; *name; ++name) *name = static_cast<char>(upper ? rt_toupper(*name) : rt_tolower(*name));
}

// (high * 2^32 + low) mod divisor without a 64-bit division: the high half's remainder,
// then the low half's bits shifted in one at a time.
uint32_t wide_remainder(uint32_t high, uint32_t low, uint32_t divisor) {
    uint32_t rest = high % divisor;
    for (int bit = 31; bit >= 0; --bit) {
        bool carry = (rest >> 31) != 0;
        rest = (rest << 1) | ((low >> bit) & 1u);
        if (carry || rest >= divisor) rest -= divisor;
    }
    return rest;
}

// One file in the directory's own sizes: its bytes, and its disk space, the size rounded
// up to whole clusters (a size below 4 GiB by the remainder of its low 32 bits, a larger
// one, of host files, as a whole: the occupied space is never less than the bytes).
// Without a cluster size the space is the size itself. The totals take the own sizes
// once the directory is read (settle_totals).
void count_file(tree_node* node, uint32_t high, uint32_t low) {
    wide_add(&node->bytes, high, low);
    wide_add(&node->disk, high, low);
    uint32_t cluster = cluster_bytes;
    if (cluster == 0) return;
    bool power_of_two = (cluster & (cluster - 1)) == 0;   // as DOS clusters always are: no division
    uint32_t rest = power_of_two ? low & (cluster - 1) : high == 0 ? low % cluster : wide_remainder(high, low, cluster);
    if (rest) wide_add(&node->disk, 0, cluster - rest);
}

// The directory's files are all counted and none of its subdirectories yet: its totals
// are its own sizes so far.
void settle_totals(tree_node* node) {
    node->total_bytes = node->bytes;
    node->total_disk = node->disk;
}

// A subdirectory found by the search goes to the end of the node's child list.
void add_child(tree_node* node, tree_node** tail, const char* name) {
    tree_node* child = new_tree_node(name);
    if (*tail) (*tail)->next = child;
    else node->child = child;
    *tail = child;
}

// "FindFirst: <what was searched>: <why>". The pattern "*.*" that the scan itself puts
// after a folder is left out, so the report names the folder; a specification's own
// pattern (a top level that matches nothing) stays. A folder that could not be read (not
// one that only matched nothing) makes the run end with exit code 2.
void report_failed_search(void) {
    enum { ROOT_LENGTH = 3 };   // "C:\\": a root keeps its backslash
    const char prefix[] = "FindFirst: ";
    size_t shown = rt_strlen(tree_path);
    size_t pattern = sizeof all_files - 1;
    if (shown > pattern && tree_path[shown - pattern - 1] == '\\' &&
        rt_strcmp(tree_path + shown - pattern, all_files) == 0) {
        shown -= pattern;
        if (shown > ROOT_LENGTH) --shown;
    }
    char text[sizeof prefix + PATH_CAP];
    rt_memcpy(text, prefix, sizeof prefix - 1);
    rt_memcpy(text + sizeof prefix - 1, tree_path, shown);
    text[sizeof prefix - 1 + shown] = 0;
    put_report(text);
    if (search_failure()) note_failed_search();
}

// Long names: every entry, hidden and system ones included. A search that cannot start
// is reported, and the directory counts as empty; one that could not read some of its
// entries is reported after them.
void read_long_names(tree_node* node) {
    uint16_t handle = lfn_find_first(tree_path, 0, 0xFF, &long_entry);
    if (handle == 0) {
        report_failed_search();
        return;
    }
    tree_node* tail = nullptr;
    do {
        if (long_entry.attributes & ATTR_DIRECTORY) {
            if (!is_dot_entry(long_entry.name)) add_child(node, &tail, long_entry.name);
        } else {
            count_file(node, long_entry.size_high, long_entry.size_low);
        }
    } while (lfn_find_next(handle, &long_entry) == 0);
    lfn_find_close(handle);
    settle_totals(node);
    if (search_failure()) report_failed_search();
}

// Short names: the entries that find_attr_mask lets through; a directory that finds
// nothing is empty, silently, and one that cannot be read (or not all of it) is reported
// as well.
void read_short_names(tree_node* node) {
    if (short_find_first(tree_path, find_attr_mask, &short_entry) != 0) {
        if (search_failure()) report_failed_search();
        return;
    }
    tree_node* tail = nullptr;
    do {
        if (short_entry.attr & ATTR_DIRECTORY) {
            if (short_entry.name[0] == '.') continue;
            add_child(node, &tail, short_entry.name);
            if (!settings.ucase) fold_name(tree_name(tail), false);
        } else {
            count_file(node, size_high(short_entry.size), size_low(short_entry.size));
        }
    } while (short_find_next(&short_entry) == 0);
    settle_totals(node);
    if (search_failure()) report_failed_search();
}

void add_totals(tree_node* node, const tree_node* child) {
    wide_add(&node->total_bytes, child->total_bytes.high, child->total_bytes.low);
    wide_add(&node->total_disk, child->total_disk.high, child->total_disk.low);
}

// A folder whose path would not fit tree_path (which holds its parent's, backslash
// included) cannot be searched: it is reported by that path and its name, and the run
// ends with exit code 2.
void report_unfit_folder(const tree_node* node) {
    char text[sizeof "FindFirst: " + PATH_CAP + LONG_NAME_CAP];
    rt_format(text, sizeof text, "FindFirst: %s%s", tree_path, tree_name(node));
    rt_note_path_too_long();
    put_report(text);
    note_failed_search();
}

// Below the top level, tree_path holds the parent's pattern: it is cut after the
// parent's directory and the node's name and "\*.*" go on. Returns 0 when the node
// cannot be searched: its path would not fit the buffer (reported), or its name (a host
// name) holds a backslash and so names no path. Such a directory counts as empty.
bool enter_directory(const tree_node* node, size_t* keep) {
    char* cut = rt_strrchr(tree_path, '\\');
    *keep = cut ? static_cast<size_t>(cut - tree_path) + 1 : 0;
    tree_path[*keep] = 0;
    size_t name_length = rt_strlen(tree_name(node));
    if (*keep + name_length + 1 + sizeof all_files > sizeof tree_path) {
        report_unfit_folder(node);
        return false;
    }
    if (rt_strchr(tree_name(node), '\\')) return false;
    rt_memcpy(tree_path + *keep, tree_name(node), name_length);
    tree_path[*keep + name_length] = '\\';
    rt_memcpy(tree_path + *keep + name_length + 1, all_files, sizeof all_files);
    return true;
}

// Reads the directory of one level: its files are counted and its subdirectories become
// its child list. The level notes the length of tree_path to go back to afterwards. A
// folder whose entries are no files (the binding knows them) stays a node with nothing
// below it.
void read_level(tree_level* level) {
    size_t keep = rt_strlen(tree_path);
    bool searchable = tree_depth == 0 || enter_directory(level->node, &keep);
    level->mark = static_cast<uint16_t>(keep);
    ++tree_depth;
    if (!searchable || !folder_holds_files(tree_path)) return;
    if (long_names_active) read_long_names(level->node);
    else read_short_names(level->node);
}

// Back to the pattern of the level above, so that the next sibling finds its place.
void leave_level(const tree_level* level) {
    tree_path[level->mark] = 0;
    --tree_depth;
    if (tree_depth > 0) rt_strlcat(tree_path, all_files, sizeof tree_path);
}

}  // namespace

tree_node* new_tree_node(const char* name) {
    // The name follows the record: one piece of memory per directory.
    size_t name_bytes = rt_strlen(name) + 1;
    tree_node* node =
        static_cast<tree_node*>(store_take(&tree_nodes, sizeof(tree_node) + name_bytes, alignof(tree_node)));
    node->next = nullptr;
    node->child = nullptr;
    rt_memcpy(tree_name(node), name, name_bytes);
    wide_set(&node->bytes, 0, 0);
    wide_set(&node->total_bytes, 0, 0);
    wide_set(&node->disk, 0, cluster_bytes);
    wide_set(&node->total_disk, 0, cluster_bytes);
    return node;
}

void release_tree(tree_node* list) {
    if (store_has_blocks()) {
        store_release(&tree_nodes);
        return;
    }
    // Each node's children move into the list right after it before it goes, so the
    // whole tree is released in one loop, without a walk.
    while (list) {
        tree_node* next = list->next;
        if (list->child) {
            tree_node* last = list->child;
            while (last->next) last = last->next;
            last->next = next;
            next = list->child;
        }
        rt_free(list);
        list = next;
    }
}

void set_tree_dir(const char* spec) {
    const char* cut = rt_strrchr(spec, '\\');
    size_t length = cut ? static_cast<size_t>(cut - spec) + 1 : 0;
    if (length >= sizeof group_dir) length = sizeof group_dir - 1;
    rt_memcpy(group_dir, spec, length);
    group_dir[length] = 0;
    group_dir_length = static_cast<unsigned>(length);
    focus_directory(group_dir);
}

void tree_start(const char* spec) {
    tree_depth = 0;
    set_tree_dir(spec);
    extended_free_space = static_cast<uint8_t>(query_disk_space(spec[0]));
    read_volume_label(spec[0]);
    if (group_dir_length <= 3) {
        tree_root = new_tree_node(root_name);
    } else {
        // The last component: the text between the last two backslashes.
        group_dir[group_dir_length - 1] = 0;
        const char* start = rt_strrchr(group_dir, '\\');
        tree_root = new_tree_node(start ? start + 1 : group_dir);
        group_dir[group_dir_length - 1] = '\\';
    }
    if (settings.ucase) fold_name(tree_name(tree_root), true);
    rt_strlcpy(tree_path, spec, sizeof tree_path);
    // The scan reads only what the tree shows and enters every directory it finds, in
    // order: the file services may skip the rest and read those directories ahead.
    plan_searches(PLAN_TREE_WALK);
    tree_scan(tree_root);
    plan_searches(PLAN_LISTING);
}

void tree_scan(tree_node* top) {
    tree_walk walk;
    walk_start(&walk, top);
    read_level(walk_current(&walk));
    for (;;) {
        tree_node* node = walk_current(&walk)->node;
        if (node->child) {
            walk_down(&walk, node->child);
            read_level(walk_current(&walk));
            continue;
        }
        // The node and everything below it are read: climb to the first level whose
        // next sibling is still to be read, handing each total up on the way.
        for (;;) {
            leave_level(walk_current(&walk));
            tree_level* parent = walk_parent(&walk);
            if (!parent) {
                walk_end(&walk);
                return;
            }
            tree_node* done = walk_current(&walk)->node;
            add_totals(parent->node, done);
            if (done->next) {
                walk_current(&walk)->node = done->next;
                read_level(walk_current(&walk));
                break;
            }
            walk_up(&walk);
        }
    }
}
