// The DOS directory searches on the host, over the POSIX file system seen through drive
// letters (drive_table_host.h, host_paths_host.h).
//
// A pattern without wildcards is one direct look-up; a pattern with wildcards holds one
// open directory for the whole search. The long-name search reads it as it goes
// (getdents64 blocks on the search's one descriptor, one statx per entry relative to it,
// nothing kept; "." is the open directory itself); the short-name search walks the
// directory's alias table (alias_tables_host.h), which needs every name once. DOS reports
// "." and ".." first in every directory but a root, so the searches give them first and
// skip the host's own. The slots of open searches are in search_slots_host.h.
//
// The volume label is found only by the short-name search with the mask 0x08 alone, as an
// 8.3 name (volumes_host.h); the long-name search never reports one.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "rt/rt.h"
#include "scan/dos_errors_host.h"
#include "scan/dos_services.h"
#include "scan/entries_host.h"
#include "scan/listed_entries_host.h"
#include "scan/lookups_host.h"
#include "scan/scan_progress_host.h"
#include "scan/scan_watch_host.h"
#include "scan/search_slots_host.h"
#include "scan/stat_batches_host.h"
#include "scan/alias_tables_host.h"
#include "scan/volumes_host.h"
#include "scan/walk_host.h"
#include "scan/wildcards_host.h"

namespace {

// "." is the open directory itself; ".." is looked up.
bool read_dot_entry(int dir_fd, const char* dots, host_entry* entry) {
    return dots[1] ? read_host_entry(dir_fd, dots, entry) : read_open_folder(dir_fd, entry);
}

// A folder of more names than one block of a long search holds has its statx calls made by
// the workers in batches, as a long search has. The batches start before the aliases are
// made (on the first entry found), so that the first statx calls overlap their making.
bool start_short_batches(host_search& search) {
    enum { BATCHED_NAMES = 1024 };
    if (search.next_index != 0 || search.table->names.size() <= BATCHED_NAMES) return false;
    search.reading = true;
    if (start_stat_batches(search)) return true;
    search.reading = false;
    return false;
}

// Under the tree walk's plan a short-name search needs no more than the walk's searches:
// "." and ".." and the directories by their kind in the listing, nothing looked up for them,
// and the other entries' kind and size only.
bool next_short(host_search& search, find_record* record) {
    host_entry entry;
    while (search.dots_left > 0) {
        const char* dots = search.dots_left == 2 ? "." : "..";
        --search.dots_left;
        if (!short_name_matches(search.form, dots)) continue;
        if (search.sized_only) listed_folder_entry(dots, &entry);
        else if (!read_dot_entry(search.dir_fd, dots, &entry)) continue;
        if (short_mask_allows(entry.attr, search.mask)) {
            fill_find_record(entry, dots, record);
            return true;
        }
    }
    const alias_table& table = *search.table;
    if (search.batches || start_short_batches(search)) {
        const char* name;
        if (!next_batched(search, &name, &entry)) return false;
        progress_entry(entry.attr & ATTR_DIRECTORY);
        fill_find_record(entry, table.aliases()[search.found_position].c_str(), record);
        return true;
    }
    const std::vector<std::string>& aliases = table.aliases();
    while (search.next_index < table.names.size()) {
        size_t i = search.next_index++;
        scan_tick();
        if (!search.match_all && !short_name_matches(search.form, aliases[i])) continue;
        listed_name listed{table.names[i].c_str(), table.kinds[i]};
        if (!read_listed_entry(search.dir_fd, listed, search.sized_only, &entry)) {
            note_unread_entry(errno);
            continue;
        }
        if (!short_mask_allows(entry.attr, search.mask)) continue;
        progress_entry(entry.attr & ATTR_DIRECTORY);
        fill_find_record(entry, aliases[i].c_str(), record);
        return true;
    }
    return false;
}

// Under the tree walk's plan "." and ".." are folders the walk skips: nothing is looked up.
bool dot_entry_of(const host_search& search, const char* dots, host_entry* entry) {
    if (!search.walk) return read_dot_entry(search.dir_fd, dots, entry);
    listed_folder_entry(dots, entry);
    return true;
}

void fill_long(const host_search& search, const host_entry& entry, const char* name, lfn_find_data* data) {
    if (search.walk) fill_walk_data(entry, name, data);
    else fill_find_data(entry, name, data);
}

bool next_long(host_search& search, lfn_find_data* data) {
    host_entry entry;
    while (search.dots_left > 0) {
        const char* dots = search.dots_left == 2 ? "." : "..";
        --search.dots_left;
        if ((search.match_all || long_name_matches(search.pattern, dots)) && dot_entry_of(search, dots, &entry) &&
            long_mask_allows(entry.attr, search.required, search.allowed)) {
            fill_long(search, entry, dots, data);
            return true;
        }
    }
    const char* name;
    if (!next_found(search, &name, &entry)) return false;
    progress_entry(entry.attr & ATTR_DIRECTORY);
    fill_long(search, entry, name, data);
    return true;
}

// Opens the folder of a wildcard search into a slot; NO_SLOT when it cannot be read.
size_t open_search(search_target& target, bool is_short) {
    int fd = open_target_folder(target);
    if (fd < 0) return NO_SLOT;
    size_t slot = take_slot(is_short);
    if (slot == NO_SLOT) {
        close(fd);
        errno = EMFILE;
        return NO_SLOT;
    }
    host_search& search = searches[slot];
    search.dir_fd = fd;
    search.dots_left = target.at_root ? 0 : 2;
    return slot;
}

int start_short_search(const char* path, uint8_t mask, find_record* record) {
    // A record handed to find first again ends the search it held. Its bytes are not read:
    // a new record holds whatever its memory held before; the search knows its record.
    for (host_search& old : searches) {
        if (old.used && old.is_short && old.owner == record) end_search(old);
    }
    if (mask == ATTR_VOLUME) return volume_label_search(path, record);
    search_target target;
    if (!locate_search(path, &target)) {
        errno = ENOENT;
        return DOS_PATH_NOT_FOUND;
    }
    if (!has_wildcards(target.pattern)) {
        std::string name;
        host_entry entry;
        if (!look_up(target, &name, &entry) || !short_mask_allows(entry.attr, mask)) {
            errno = ENOENT;
            return DOS_FILE_NOT_FOUND;
        }
        mark_record(record, NO_SLOT, 0);
        progress_entry(entry.attr & ATTR_DIRECTORY);
        fill_find_record(entry, alias_in_folder(target, name).c_str(), record);
        return 0;
    }
    size_t slot = open_search(target, true);
    if (slot == NO_SLOT) return DOS_PATH_NOT_FOUND;
    host_search& search = searches[slot];
    search.mask = mask;
    search.sized_only = walk_active();
    short_pattern_form(target.pattern, search.form);
    search.match_all = short_form_matches_all(search.form);
    search.table = directory_aliases(search.dir_fd, target.folder);
    if (!search.table) {   // the folder could not be read through (an I/O error): errno says why
        int error = errno ? errno : EIO;
        end_search(search);
        errno = error;
        return DOS_PATH_NOT_FOUND;
    }
    if (!next_short(search, record)) {
        end_search(search);
        errno = ENOENT;
        return DOS_NO_MORE_FILES;
    }
    mark_record(record, static_cast<uint16_t>(slot), search.serial);
    search.owner = record;
    return 0;
}

// The long-name search of a path without wildcards: the one entry a look-up found, when
// the masks let it through.
uint16_t give_one_entry(bool found, const std::string& name, const host_entry& entry, uint8_t required,
                        uint8_t allowed, lfn_find_data* data) {
    if (!found || !long_mask_allows(entry.attr, required, allowed)) {
        errno = ENOENT;
        return 0;
    }
    size_t slot = take_slot(false);
    if (slot == NO_SLOT) return 0;
    progress_entry(entry.attr & ATTR_DIRECTORY);
    fill_find_data(entry, name.c_str(), data);
    return static_cast<uint16_t>(slot + 1);
}

// A plain path whose entry its long full path has just kept is not resolved again.
uint16_t start_long_search(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    std::string name;
    host_entry entry;
    if (take_kept_entry(path, &name, &entry)) return give_one_entry(true, name, entry, required, allowed, data);
    search_target target;
    bool walk = walk_active();
    if (!(walk && locate_walk_step(path, &target)) && !locate_search(path, &target)) {
        errno = ENOENT;
        return 0;
    }
    if (!has_wildcards(target.pattern)) {
        bool found = look_up(target, &name, &entry);
        return give_one_entry(found, name, entry, required, allowed, data);
    }
    size_t slot = walk ? open_walk_search(path, target) : open_search(target, false);
    if (slot == NO_SLOT) return 0;
    host_search& search = searches[slot];
    search.match_all = long_pattern_matches_all(target.pattern);
    search.pattern = std::move(target.pattern);
    search.required = required;
    search.allowed = allowed;
    if (!search.walk) search.reading = true;
    if (!next_long(search, data)) {
        end_search(search);
        errno = ENOENT;
        return 0;
    }
    return static_cast<uint16_t>(slot + 1);
}

bool folder_unread = false;   // the last search could not read its folder, or an entry of it

// A search that finds nothing notes why, for the report of a failed search; anything but
// "no such entry" means the folder could not be read. Entries it could not look at on the
// way (note_unread_entry) have noted their own reason already.
void note_search_result(bool found) {
    if (found || folder_unread) return;
    int error = errno ? errno : ENOENT;
    folder_unread = error != ENOENT;
    rt_note_error(error);
}

}  // namespace

void note_unread_entry(int error) {
    if (error == ENOENT) return;
    folder_unread = true;
    rt_note_error(error);
}

int short_find_first(const char* path, uint8_t mask, find_record* record) {
    scan_tick();
    progress_search(path);
    errno = 0;
    folder_unread = false;
    int result = start_short_search(path, mask, record);
    note_search_result(result == 0);
    return result;
}

int short_find_next(find_record* record) {
    host_search* search = record_search(record);
    if (!search) return DOS_NO_MORE_FILES;
    uint8_t reserved[FIND_STATE_BYTES];
    std::memcpy(reserved, record->reserved, sizeof reserved);
    if (next_short(*search, record)) {
        std::memcpy(record->reserved, reserved, sizeof reserved);
        return 0;
    }
    end_search(*search);
    return DOS_NO_MORE_FILES;
}

uint16_t lfn_find_first(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    scan_tick();
    progress_search(path);
    errno = 0;
    folder_unread = false;
    uint16_t handle = start_long_search(path, required, allowed, data);
    note_search_result(handle != 0);
    return handle;
}

uint8_t search_failure(void) { return folder_unread ? 1 : 0; }

int lfn_find_next(uint16_t handle, lfn_find_data* data) {
    if (handle == 0 || handle > searches.size() || !searches[handle - 1].used) return DOS_NO_MORE_FILES;
    host_search& search = searches[handle - 1];
    if (search.is_short || !next_long(search, data)) return DOS_NO_MORE_FILES;
    return 0;
}

void lfn_find_close(uint16_t handle) {
    if (handle == 0 || handle > searches.size()) return;
    host_search& search = searches[handle - 1];
    if (search.used && !search.is_short) end_search(search);
}
