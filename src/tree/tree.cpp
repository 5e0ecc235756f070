// PLACEHOLDER (tree work replaces this file).
#include "tree/tree.h"
#include "tree/tree_node.h"

tree_node* tree_sentinel = nullptr;

void tree_list(void) {}
