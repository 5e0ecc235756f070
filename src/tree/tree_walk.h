// A walk over a tree without recursion: the nodes from the top down to the one being
// visited stand in a block on the heap that grows with the depth, so a deep tree costs
// heap, not stack. The scan, the sort and the drawing walk with it.
#pragma once
#include <stdint.h>

#include "tree/tree_node.h"

// One level of the walk: the node visited there.
struct tree_level {
    tree_node* node;   // the node of this level on the way to the current one
    uint16_t   mark;   // the walker's own note for the level (the scan: its path length)
};

struct tree_walk {
    tree_level* levels;   // heap block of room levels; levels[depth - 1] is the current one
    uint16_t    depth;    // levels in use: at least 1 from walk_start to walk_end
    uint16_t    room;     // levels the block holds
};

// Starts a walk at top, the first node of a sibling list; ends the program with
// "Out of memory" when the heap has no room for the levels.
void        walk_start(tree_walk* walk, tree_node* top);
// Gives the walk's block back.
void        walk_end(tree_walk* walk);
tree_level* walk_current(tree_walk* walk);
// The level above the current one, or null at the top.
tree_level* walk_parent(tree_walk* walk);
// Goes one level down to node, growing the block when it is full ("Out of memory" as above).
void        walk_down(tree_walk* walk, tree_node* node);
// Goes back to the level above.
void        walk_up(tree_walk* walk);
// The next node in drawing order (a node, then everything below it, then its next
// sibling), moving the walk there; null when the walk is over. At the top the walk goes
// on along the sibling list it started with.
tree_node*  walk_next(tree_walk* walk);
