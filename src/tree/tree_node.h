// One directory of the tree with its four size counters.
#pragma once
#include "show/totals.h"

// The directory's name is owned by the node: its text follows the record in the same piece
// of memory (tree_name), so a tree of many folders carries no pointer to it.
struct tree_node {
    tree_node* next;          // next directory at the same level, or null
    tree_node* child;         // first subdirectory, or null
    wide_count bytes;         // sizes of the files directly in it
    wide_count disk;          // one cluster plus those files rounded up to clusters
    wide_count total_bytes;   // bytes plus the total_bytes of every subdirectory
    wide_count total_disk;    // disk plus the total_disk of every subdirectory
};

// The directory's name, right behind its node (made by new_tree_node).
inline char* tree_name(tree_node* node) { return reinterpret_cast<char*>(node + 1); }
inline const char* tree_name(const tree_node* node) { return reinterpret_cast<const char*>(node + 1); }

extern tree_node* tree_sentinel;   // spare node heading merged sibling lists
