// The folders of a tree walk on the host, as the walk's own tree of nodes (walk_host.h has
// the searches' side, walk_ahead_host.cpp the workers'). Everything here is guarded by
// the read-ahead's lock (hold_ahead_lock).
//
// The scan enters folders depth first in the order its searches reported them, so the walk
// knows which folder comes next: the first subfolder of the one searched last, else the next
// subfolder of the nearest folder above it that has one (preorder). A node stands for one
// folder: its name in its parent, its state, its open descriptor while one is needed (its own
// search, opening its subfolders relative to it, or a reading's check), and, once it has been
// read, its subfolders in the order listed. Nodes the scan has left behind are let go.
//
// The folders still to be read stand in one list in the scan's order (the waiting list), with
// those a worker is reading kept in their place until their subfolders take it: so the first
// waiting folder of the list is always the next one the scan will need.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "scan/entries_host.h"

// An open folder, closed when its last holder lets it go: its node, the search reading it,
// a worker opening a subfolder relative to it.
struct folder_descriptor {
    int                   fd;
    std::atomic<uint64_t> device;   // st_dev, or UNKNOWN_DEVICE until a worker asks
    folder_descriptor(int open_fd, uint64_t known_device);
    ~folder_descriptor();
    folder_descriptor(const folder_descriptor&) = delete;
    folder_descriptor& operator=(const folder_descriptor&) = delete;
};

constexpr uint64_t UNKNOWN_DEVICE = ~uint64_t{0};

// Descriptors the walk holds open (folder_descriptor objects alive).
int walk_descriptor_count();

// A folder read by a worker before the scan asked for it: its entries as the search lists
// them, "." and ".." left out. A partial reading stops after a block boundary; the search
// reads the rest from the descriptor, which stands right after it.
struct ahead_reading {
    std::vector<host_entry> entries;
    std::vector<uint32_t>   name_at;    // offset of each entry's raw name in names
    std::string             names;      // NUL-terminated names; files: the empty one at 0
    bool                    complete = false;
    uint64_t                device = 0;        // the folder read: st_dev and st_ino
    uint64_t                inode = 0;
    struct timespec         changed = {};      // its change time before it was read
    bool                    checkable = false; // that time is old enough to show any later change
    size_t bytes() const;
};

enum class walk_state : uint8_t {
    waiting,   // known from its parent's listing, not opened
    reading,   // a worker reads it
    ready,     // read by a worker, not yet searched
    failed,    // a worker could not read it; the search does
    taken,     // the scan has searched it (or is searching it)
};

struct walk_node {
    walk_node*  parent = nullptr;      // null for the walk's top folder
    size_t      index = 0;             // its place in parent->children
    std::string name;                  // raw name in its parent; the top: its host path
    size_t      path_length = 0;       // taken nodes: the length of its host path
    size_t      dos_length = 0;        // taken nodes: the length of its DOS path (no '\' at
                                       // the end: "T:" for a drive's root)
    walk_state  state = walk_state::waiting;
    bool        dropped = false;       // no longer part of the walk
    bool        children_known = false;
    size_t      waiting_children = 0;
    std::vector<std::shared_ptr<walk_node>> children;   // its folders as listed; null when let go
    std::shared_ptr<folder_descriptor>      folder;      // open while needed (a ready folder
                                                         // without subfolders needs none)
    std::unique_ptr<ahead_reading>          reading;     // ready nodes
    bool        listed = false;        // in the waiting list (waiting, or reading in its place)
    walk_node*  list_prev = nullptr;
    walk_node*  list_next = nullptr;
};

struct walk_tree {
    bool        active = false;         // the plan is the tree walk
    std::shared_ptr<walk_node> top;
    walk_node*  current = nullptr;      // the folder the scan searched last
    std::string current_path;           // its host path
    std::string current_dos;            // its DOS path as the search gave it
    bool        searching = false;      // its search is still open
    size_t      ahead_count = 0;        // nodes reading or ready
    size_t      ahead_bytes = 0;        // memory of the ready readings
    walk_node*  list_first = nullptr;   // the waiting list
    walk_node*  list_last = nullptr;
    size_t      waiting_count = 0;      // waiting nodes in it
};

walk_tree& the_walk();

// The node after node in preorder among the nodes known; its own subfolders only when
// descend is set. Null at the end of what is known.
walk_node* next_in_walk(walk_node* node, bool descend);
// Nodes for subfolders (raw names), waiting; made without the lock.
std::vector<std::shared_ptr<walk_node>> new_nodes(const std::vector<std::string>& names);
// Adds such nodes to the end of the node's children; in the waiting list they take the
// node's place, or stand after everything listed below it. A node without children takes
// the vector itself: nothing is allocated (a worker finishing its reading calls it).
void add_children(walk_node* node, std::vector<std::shared_ptr<walk_node>>&& children);
// Takes a node out of the waiting list.
void unlist(walk_node* node);
// Claims a waiting node for reading: its parent needs one descriptor less for it.
void claim_node(walk_node* node);
// Takes the node and everything below it out of the walk: readings are given back, workers
// reading them throw their work away, descriptors are let go (when no one else holds them).
void drop_node(walk_node* node);
// Drops every subfolder of the node.
void drop_children(walk_node* node);
// Lets the node's descriptor go when nothing needs it any more.
void release_unneeded(walk_node* node);
// Drops the whole walk.
void reset_walk();
