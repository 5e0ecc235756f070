#include "scan/listed_entries_host.h"

#include <dirent.h>
#include <errno.h>

#include "scan/read_ahead_host.h"
#include "scan/scan_watch_host.h"
#include "scan/search_slots_host.h"
#include "scan/stat_batches_host.h"
#include "scan/walk_nodes_host.h"
#include "scan/wildcards_host.h"

namespace {

// The entries a worker read ahead; files carry no name there (the walk reads none).
bool next_ahead(host_search& search, const char** name, host_entry* entry) {
    const ahead_reading& reading = *search.ahead;
    while (search.ahead_at < reading.entries.size()) {
        size_t i = search.ahead_at++;
        scan_tick();
        *entry = reading.entries[i];
        *name = reading.names.data() + reading.name_at[i];
        if (long_mask_allows(entry->attr, search.required, search.allowed)) return true;
    }
    search.ahead.reset();
    return false;
}

// A folder whose first block of names came back full, or that needs a second one, is large
// enough for the workers' batches. They take over from the first name of the block just
// read, so that on a huge folder the workers start before the search has stat'ed anything.
bool ready_for_batches(host_search& search) {
    enum { LARGEST_RECORD = 280 };   // a dirent64 of a 255-byte name, aligned
    bool came_full = search.block_end + LARGEST_RECORD > NAME_BLOCK_BYTES;
    return search.reading && search.block_at == 0 && (search.blocks_read > 1 || came_full) &&
           start_stat_batches(search);
}

// Reads the search's next block of names; false at the folder's end.
bool read_name_block(host_search& search) {
    if (!search.reading) return false;
    if (!search.block) search.block = take_entry_block(NAME_BLOCK_BYTES);
    ssize_t got = getdents64(search.dir_fd, search.block.get(), NAME_BLOCK_BYTES);
    if (search.walk && search.blocks_read == 0) note_folder_read();
    if (got <= 0) {
        // A folder that fails part way (an I/O error) was not read whole: no end of it.
        if (got < 0) note_unread_entry(errno);
        search.reading = false;
        search.read_through = got == 0;
        give_back_block(search);
        return false;
    }
    ++search.blocks_read;
    search.block_at = 0;
    search.block_end = static_cast<size_t>(got);
    return true;
}

}  // namespace

bool read_listed_entry(int dir_fd, const listed_name& listed, bool walk, host_entry* entry) {
    if (!walk) return read_listed_host_entry(dir_fd, listed.name, entry);
    if (listed.type != DT_DIR) return read_sized_entry(dir_fd, listed.name, entry);
    listed_folder_entry(listed.name, entry);
    return true;
}

bool next_listed_name(host_search& search, listed_name* listed) {
    if (search.block_at >= search.block_end && !read_name_block(search)) return false;
    const dirent64* found = reinterpret_cast<const dirent64*>(search.block.get() + search.block_at);
    search.block_at += found->d_reclen;
    listed->name = found->d_name;
    listed->type = found->d_type;
    return true;
}

bool keep_found(host_search& search, const char* name, const host_entry& entry) {
    if (search.is_short) return short_mask_allows(entry.attr, search.mask);
    if (!long_mask_allows(entry.attr, search.required, search.allowed)) return false;
    if (search.walk && (entry.attr & ATTR_DIRECTORY)) search.found_folders.emplace_back(name);
    return true;
}

namespace {

// The walk's entries straight from the blocks of names, while no batches serve the search:
// next_found's steps for a walk search, with a directory taken from its type in the listing.
bool next_walk_found(host_search& search, const char** name, host_entry* entry) {
    for (;;) {
        if (search.block_at >= search.block_end) {
            if (!read_name_block(search)) return false;
            if (ready_for_batches(search)) return next_batched(search, name, entry);
        }
        const dirent64* found = reinterpret_cast<const dirent64*>(search.block.get() + search.block_at);
        search.block_at += found->d_reclen;
        scan_tick();
        if (is_dot_entry(found->d_name)) continue;
        if (!search.match_all && !long_name_matches(search.pattern, found->d_name)) continue;
        if (found->d_type == DT_DIR) {
            listed_folder_entry(found->d_name, entry);
        } else if (!read_sized_entry(search.dir_fd, found->d_name, entry)) {
            note_unread_entry(errno);
            continue;
        }
        if (!long_mask_allows(entry->attr, search.required, search.allowed)) continue;
        if (entry->attr & ATTR_DIRECTORY) search.found_folders.emplace_back(found->d_name);
        *name = found->d_name;
        return true;
    }
}

}  // namespace

bool next_found(host_search& search, const char** name, host_entry* entry) {
    if (search.ahead && next_ahead(search, name, entry)) return true;
    if (search.walk && !search.batches) return next_walk_found(search, name, entry);
    listed_name listed;
    for (;;) {
        if (search.block_at >= search.block_end && !search.batches && !read_name_block(search)) return false;
        if (search.batches || ready_for_batches(search)) return next_batched(search, name, entry);
        if (!next_listed_name(search, &listed)) return false;
        scan_tick();
        if (is_dot_entry(listed.name)) continue;
        if (!search.match_all && !long_name_matches(search.pattern, listed.name)) continue;
        if (!read_listed_entry(search.dir_fd, listed, search.walk, entry)) {
            note_unread_entry(errno);
            continue;
        }
        if (!keep_found(search, listed.name, *entry)) continue;
        *name = listed.name;
        return true;
    }
}
