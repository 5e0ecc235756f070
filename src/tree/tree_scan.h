// The tree scanner: one tree_node per directory below a target specification, read
// with one shared path buffer and one open directory search at a time.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"
#include "tree/tree_node.h"

extern tree_node* tree_root;             // top node of the current specification
extern char       tree_path[PATH_CAP];   // search pattern of the directory being read
extern uint16_t   tree_depth;            // level counter, 0 outside the scan and the walk
extern uint8_t    extended_free_space;   // 1: the extended free-space call gave the figures

// A node named with a copy of name, without links, sizes 0, disk space one cluster;
// ends the program with "Out of memory" when the heap is exhausted.
tree_node* new_tree_node(const char* name);
// Sets group_dir from the directory part of spec and names that directory as the one
// the per-drive questions are about.
void       set_tree_dir(const char* spec);
// Prepares and scans the tree of one full specification.
void       tree_start(const char* spec);
// Reads one directory (the node's) and every subdirectory below it, without recursion:
// the way down stands on the heap (tree_walk.h).
void       tree_scan(tree_node* node);
// Releases the current tree, whose top list is (every node made since the last release):
// from blocks the nodes go with their blocks, else each node is freed.
void       release_tree(tree_node* list);
