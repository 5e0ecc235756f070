// Ordering of the tree: every sibling list, from the top down, by the shared stable
// merge sort over the next links.
#include "tree/tree_sort.h"

#include <stddef.h>

#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/sorting.h"
#include "tree/tree_scan.h"
#include "tree/tree_walk.h"

tree_compare tree_comparator = cmp_tree_name;

namespace {

const tree_node* as_node(const void* record) { return static_cast<const tree_node*>(record); }

int compare_wide(const wide_count& a, const wide_count& b) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return 0;
}

tree_node* sort_siblings(tree_node* list) {
    return static_cast<tree_node*>(
        merge_sort_list(list, offsetof(tree_node, next), tree_comparator, tree_sentinel));
}

// Each list is sorted on its own, so the order of the sorts is free: every node's child
// list is sorted when the walk reaches the node, just before the walk goes down into it.
tree_node* sort_tree_lists(tree_node* list) {
    list = sort_siblings(list);
    if (!list) return list;
    tree_walk walk;
    walk_start(&walk, list);
    for (tree_node* node = list; node; node = walk_next(&walk)) {
        if (node->child) node->child = sort_siblings(node->child);
    }
    walk_end(&walk);
    return list;
}

}  // namespace

int cmp_tree_name(const void* a, const void* b) { return rt_compare_folded(tree_name(as_node(a)), tree_name(as_node(b))); }
int cmp_tree_name_rev(const void* a, const void* b) { return cmp_tree_name(b, a); }

int cmp_tree_disk(const void* a, const void* b) {
    return compare_wide(as_node(a)->total_disk, as_node(b)->total_disk);
}
int cmp_tree_disk_rev(const void* a, const void* b) { return cmp_tree_disk(b, a); }

void sort_tree(void) {
    if (settings.sort == SORT_SIZE) tree_comparator = settings.reverse ? cmp_tree_disk_rev : cmp_tree_disk;
    else tree_comparator = settings.reverse ? cmp_tree_name_rev : cmp_tree_name;
    tree_root = sort_tree_lists(tree_root);
}
