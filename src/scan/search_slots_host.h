// The open searches of the host's file services, one slot each.
//
// Long-name handles are slot numbers plus one, freed by lfn_find_close. A short-name
// search has no close: it keeps its slot and serial in the record's reserved bytes and
// frees the slot when it ends; a record used for a new search ends its old one, and when
// too many short searches are open the oldest is ended.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/dos_services.h"
#include "scan/alias_tables_host.h"
#include "scan/walk_nodes_host.h"
#include "scan/wildcards_host.h"

enum : uint16_t { NO_SLOT = 0xFFFF };

struct stat_batches;        // stat_batches_host.h

struct host_search {
    bool     used = false;
    bool     is_short = false;
    uint32_t serial = 0;                        // which search holds the slot
    int      dir_fd = -1;                       // the open directory
    bool     reading = false;                   // long searches: entries still to read
    std::unique_ptr<char[]> block;              // long searches: entries read, not yet taken
    size_t   block_at = 0, block_end = 0;
    std::shared_ptr<const alias_table> table;   // short searches: the names and aliases
    size_t   next_index = 0;                    // short searches: next name of the table
    size_t   found_position = 0;                // short searches in batches: the last entry's place in the table
    bool     sized_only = false;                // short searches under the tree walk's plan
    std::string pattern;                        // long searches: raw pattern
    bool     match_all = false;                 // the pattern matches every name
    char     form[FCB_NAME_BYTES] = {};         // short searches: 11-character pattern
    uint8_t  mask = 0;                          // short: attribute mask
    uint8_t  required = 0;                      // long: required and allowed attributes
    uint8_t  allowed = 0;
    int      dots_left = 0;                     // "." and ".." still to report (2, 1, 0)
    const find_record* owner = nullptr;         // short searches: the record it fills
    unsigned blocks_read = 0;                   // long searches: getdents64 blocks so far
    bool     read_through = false;              // long searches: the folder's end was reached
    std::shared_ptr<stat_batches> batches;      // long searches in a huge folder
    bool     walk = false;                      // a step of the tree walk (walk_host.h)
    bool     light = false;                     // walk: a step of the light walk (light_walk_host.h)
    std::shared_ptr<walk_node> step_node;       // walk: its folder's node
    std::shared_ptr<folder_descriptor> walk_folder;   // walk: holds dir_fd, the walk's
    std::unique_ptr<ahead_reading> ahead;       // walk: entries a worker read, listed first
    size_t   ahead_at = 0;
    std::vector<std::string> found_folders;     // walk: folders read from dir_fd, in order
};

extern std::vector<host_search> searches;

// A free slot, marked used with a new serial; NO_SLOT when every slot is taken.
size_t take_slot(bool is_short);
// Closes the search's directory and frees its slot.
void end_search(host_search& search);
// A block for reading directory entries: the one the last long search left, else a new one.
std::unique_ptr<char[]> take_entry_block(size_t bytes);
// Keeps the search's block for the next search (a tree walk reads one folder after another).
void give_back_block(host_search& search);

// Writes which slot and serial a short search's record belongs to into its reserved bytes.
void mark_record(find_record* record, uint16_t slot, uint32_t serial);
// The live short search a record belongs to, or null.
host_search* record_search(const find_record* record);
