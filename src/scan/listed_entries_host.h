// The entries of a long-name search with wildcards, in the order the folder lists them:
// names from getdents64 blocks read on the search's own descriptor, each turned into an
// entry by one statx relative to it. Before them come the entries a read-ahead worker read
// already (walk_host.h), and in a folder too large for one block the statx calls are made
// by the workers in batches while the search reads on (stat_batches_host.h).
//
// Under the tree walk's plan a directory is known by its type in the listing (d_type), so
// only the other entries are looked up, and a name holding a backslash still makes a system
// entry, as read_host_entry does.
#pragma once
#include "scan/entries_host.h"

struct host_search;

enum { NAME_BLOCK_BYTES = 32768 };   // names read by one getdents64 call

// One name of a folder's listing with its type (DT_DIR, DT_REG, ..., DT_UNKNOWN).
struct listed_name {
    const char*   name;
    unsigned char type;
};

// The entry a listed name stands for in the folder open as dir_fd; false when it is gone
// or cannot be looked at (errno says which).
bool read_listed_entry(int dir_fd, const listed_name& listed, bool walk, host_entry* entry);
// After read_listed_entry failed with error: an entry that cannot be looked at for another
// reason than that it is gone (a folder that may be read but not searched, an I/O error)
// leaves the search's folder unread (search_failure), with that reason; a gone one is
// skipped silently.
void note_unread_entry(int error);
// The next name of the search's folder ("." and ".." included); false at its end.
bool next_listed_name(host_search& search, listed_name* listed);
// Whether the search reports an entry it found (its attribute masks); a directory read from
// the folder by a search of the tree walk is noted for the walk.
bool keep_found(host_search& search, const char* name, const host_entry& entry);
// The next entry of the search that its pattern and masks let through, "." and ".." left
// out; false at the end of the folder.
bool next_found(host_search& search, const char** name, host_entry* entry);
