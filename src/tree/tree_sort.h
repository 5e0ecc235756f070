// Ordering of the tree: every sibling list by name or by total disk space.
#pragma once
#include "tree/tree_node.h"

typedef int (*tree_compare)(const void* a, const void* b);

extern tree_compare tree_comparator;   // the comparator chosen by sort_tree

// Each returns -1, 0 or 1; a result above 0 puts b before a.
int cmp_tree_name(const void* a, const void* b);       // names, A-Z folded, then bytes
int cmp_tree_name_rev(const void* a, const void* b);
int cmp_tree_disk(const void* a, const void* b);       // total_disk, smallest first
int cmp_tree_disk_rev(const void* a, const void* b);

// Sorts every level of the current tree as the settings ask; tree_root follows.
void sort_tree(void);
