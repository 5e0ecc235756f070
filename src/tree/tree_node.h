// One directory of the tree with its four size counters.
#pragma once
#include "show/totals.h"

struct tree_node {
    tree_node* next;          // next directory at the same level, or null
    tree_node* child;         // first subdirectory, or null
    char*      name;          // the directory's name, owned by the node
    wide_count bytes;         // sizes of the files directly in it
    wide_count disk;          // one cluster plus those files rounded up to clusters
    wide_count total_bytes;   // bytes plus the total_bytes of every subdirectory
    wide_count total_disk;    // disk plus the total_disk of every subdirectory
};

extern tree_node* tree_sentinel;   // spare node heading merged sibling lists
