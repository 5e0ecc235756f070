// Tree nodes owned by a test, each with its name right behind it, as new_tree_node lays
// them out (tree_node.h), and kept where they are while the test runs.
#pragma once
#include <stddef.h>

#include <cstring>
#include <deque>
#include <string>

#include "tree/tree_node.h"

class test_tree_nodes {
public:
    // A node named name, without links, all sizes 0.
    tree_node* make(const std::string& name) {
        nodes_.emplace_back();
        laid_out& made = nodes_.back();
        std::memset(&made, 0, sizeof made);
        name.copy(made.name, sizeof made.name - 1);
        return &made.node;
    }
    // The node made index-th (from 0).
    tree_node* operator[](size_t index) { return &nodes_[index].node; }

private:
    struct laid_out {
        tree_node node;
        char      name[512];
    };
    static_assert(offsetof(laid_out, name) == sizeof(tree_node), "the name follows the node");
    std::deque<laid_out> nodes_;
};
