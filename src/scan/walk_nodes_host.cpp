/*
 * Keeps the walk's nodes, the waiting list threaded through them and the totals beside both in
 * step while folders are found, claimed and dropped. A parent owns its subfolders through shared
 * pointers, but parent and list links are plain pointers, so a node leaves the list before its
 * owner lets it go. The totals are adjusted by the state a node has at the moment of the call, so
 * the order of state changes and calls matters.
 */
#include "scan/walk_nodes_host.h"

#include <unistd.h>

#include <iterator>

namespace {

// Relaxed order is enough for this count, as no other data is published through it.
std::atomic<int> descriptors_open{0};

walk_node* first_child_from(walk_node* node, size_t from) {
    for (size_t i = from; i < node->children.size(); ++i) {
        if (node->children[i]) return node->children[i].get();
    }
    return nullptr;
}

bool is_below(const walk_node* node, const walk_node* above) {
    for (const walk_node* at = node->parent; at; at = at->parent) {
        if (at == above) return true;
    }
    return false;
}

// Where a node's new subfolders go in the waiting list: in its own place while it is
// listed, else before the first listed node that is not below it (null: at the end).
walk_node* list_place(const walk_tree& walk, walk_node* node) {
    // New subfolders go in before a listed node, which itself stays listed behind them until
    // unlist is called.
    if (node->listed) return node;
    walk_node* at = walk.list_first;
    while (at && is_below(at, node)) at = at->list_next;
    // With a1, a2, b listed and a new a3 for the unlisted folder a, the scan passes a1 and a2 and
    // stops at b, giving a1, a2, a3, b.
    return at;
}

void list_before(walk_tree& walk, walk_node* node, walk_node* place) {
    node->listed = true;
    node->list_next = place;
    node->list_prev = place ? place->list_prev : walk.list_last;
    if (node->list_prev) node->list_prev->list_next = node;
    else walk.list_first = node;
    if (place) place->list_prev = node;
    else walk.list_last = node;
    if (node->state == walk_state::waiting) ++walk.waiting_count;
}

// Lets go of one node of a dropped part; its subfolders go on the list, so that a deep
// chain is let go in a loop, not by nested destructors.
void let_go(std::shared_ptr<walk_node> node, std::vector<std::shared_ptr<walk_node>>* rest) {
    walk_tree& walk = the_walk();
    node->dropped = true;
    unlist(node.get());
    // Uses the state the node still has, as unlist does just above; changing it earlier would
    // leave the totals wrong.
    if (node->state == walk_state::reading || node->state == walk_state::ready) --walk.ahead_count;
    if (node->reading) {
        walk.ahead_bytes -= node->reading->bytes();
        node->reading.reset();
    }
    node->folder.reset();
    for (std::shared_ptr<walk_node>& child : node->children) {
        if (child) rest->push_back(std::move(child));
    }
    node->children.clear();
    if (walk.current == node.get()) {
        walk.current = nullptr;
        walk.searching = false;
    }
}

// Most folders of a tree have no subfolders: their list stays empty, and nothing is
// allocated for it.
void drop_held(std::shared_ptr<walk_node> held) {
    std::vector<std::shared_ptr<walk_node>> rest;
    let_go(std::move(held), &rest);
    while (!rest.empty()) {
        // Moved out before the call, because let_go pushes onto the same vector and may reallocate
        // it.
        std::shared_ptr<walk_node> node = std::move(rest.back());
        rest.pop_back();
        let_go(std::move(node), &rest);
    }
}

}  // namespace

folder_descriptor::folder_descriptor(int open_fd, uint64_t known_device) : fd(open_fd), device(known_device) {
    descriptors_open.fetch_add(1, std::memory_order_relaxed);
}

folder_descriptor::~folder_descriptor() {
    if (fd >= 0) close(fd);
    descriptors_open.fetch_sub(1, std::memory_order_relaxed);
}

int walk_descriptor_count() { return descriptors_open.load(std::memory_order_relaxed); }

// Counts capacity, not size. let_go subtracts this figure from ahead_bytes, so a reading's buffers
// must not grow or shrink once it has been added there.
size_t ahead_reading::bytes() const {
    return sizeof *this + entries.capacity() * sizeof(host_entry) + name_at.capacity() * sizeof(uint32_t) +
           names.capacity();
}

walk_tree& the_walk() {
    // Never destroyed, so a thread still running at exit does not meet a destructed tree.
    static walk_tree* walk = new walk_tree;
    return *walk;
}

walk_node* next_in_walk(walk_node* node, bool descend) {
    if (descend) {
        if (walk_node* child = first_child_from(node, 0)) return child;
    }
    // Climbs until some ancestor has a later subfolder: from the last child of a, whose index in
    // its parent is 0, the search goes on at index 1 there. Null slots of dropped folders are
    // skipped.
    for (walk_node* at = node; at->parent; at = at->parent) {
        if (walk_node* sibling = first_child_from(at->parent, at->index + 1)) return sibling;
    }
    return nullptr;
}

std::vector<std::shared_ptr<walk_node>> new_nodes(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<walk_node>> made;
    made.reserve(names.size());
    for (const std::string& name : names) {
        made.push_back(std::make_shared<walk_node>());
        made.back()->name = name;
    }
    return made;
}

void add_children(walk_node* node, std::vector<std::shared_ptr<walk_node>>&& children) {
    walk_tree& walk = the_walk();
    walk_node* place = list_place(walk, node);
    size_t first = node->children.size();
    if (first == 0) {
        node->children = std::move(children);
    } else {
        node->children.insert(node->children.end(), std::make_move_iterator(children.begin()),
                              std::make_move_iterator(children.end()));
    }
    for (size_t i = first; i < node->children.size(); ++i) {
        walk_node* child = node->children[i].get();
        child->parent = node;
        child->index = i;
        // The place stays fixed, so x and then y inserted before p give x, y, p, the order listed.
        list_before(walk, child, place);
    }
    node->waiting_children += node->children.size() - first;
    node->children_known = true;
}

void unlist(walk_node* node) {
    if (!node->listed) return;
    walk_tree& walk = the_walk();
    if (node->list_prev) node->list_prev->list_next = node->list_next;
    else walk.list_first = node->list_next;
    if (node->list_next) node->list_next->list_prev = node->list_prev;
    else walk.list_last = node->list_prev;
    node->list_prev = node->list_next = nullptr;
    node->listed = false;
    if (node->state == walk_state::waiting) --walk.waiting_count;
}

void claim_node(walk_node* node) {
    if (node->state == walk_state::waiting) {
        // The state is left as waiting here. The caller has to change it before the node is
        // unlisted, dropped or claimed again, or the counts go down twice.
        if (node->listed) --the_walk().waiting_count;
        if (node->parent) --node->parent->waiting_children;
    }
}

void drop_node(walk_node* node) {
    walk_tree& walk = the_walk();
    std::shared_ptr<walk_node> held;
    if (node->parent) {
        // Only the topmost dropped node corrects its parent's count, since the parents of those
        // below go with them.
        if (node->state == walk_state::waiting) --node->parent->waiting_children;
        // Leaves a null slot, not a shorter vector, so the index of each later sibling stays
        // right.
        held = std::move(node->parent->children[node->index]);
    } else if (walk.top.get() == node) {
        held = std::move(walk.top);
    }
    if (held) drop_held(std::move(held));
}

void drop_children(walk_node* node) {
    for (std::shared_ptr<walk_node>& child : node->children) {
        if (child) drop_held(std::move(child));
    }
    node->children.clear();
    node->waiting_children = 0;
    node->children_known = false;
}

void release_unneeded(walk_node* node) {
    const walk_tree& walk = the_walk();
    // Waiting subfolders are still to be opened relative to this descriptor, so it stays until the
    // last one is claimed or dropped.
    if (!node->folder || node->state != walk_state::taken || node->waiting_children > 0) return;
    if (node == walk.current && walk.searching) return;
    node->folder.reset();
}

void reset_walk() {
    walk_tree& walk = the_walk();
    // Dropping the top empties the list and takes back its counts node by node; the active flag is
    // left as it was.
    if (walk.top) drop_node(walk.top.get());
    walk.current = nullptr;
    walk.current_path.clear();
    walk.current_dos.clear();
    walk.searching = false;
}
