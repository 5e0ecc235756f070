// One host directory entry as the DOS searches report it.
//
// Attributes: 0x10 for a directory; 0x01 when its owner may not write it; 0x02 when its
// name begins with a dot ("." and ".." excepted); 0x04 for entries that are neither files
// nor directories (devices, sockets, pipes); 0x20 for regular files. A symbolic link is
// never followed here: it is a file with the archive bit whose size is the length of the
// path it holds (only a direct look-up takes a link to a folder for the folder, see
// lookups_host.h). A directory's size is 0. A directory whose name holds a backslash is a directory
// like any other here; no DOS path can name it (host_paths_host.h), so nothing descends
// into it: the tree shows it with nothing below, and its alias leads nowhere.
// Dates: last write is the modification time, last access the access time, creation the
// birth time where the file system keeps one, else the modification time.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"
#include "scan/dos_services.h"

struct host_entry {
    uint8_t     attr;          // DOS attribute bits
    file_size_t size;          // bytes; 0 for directories
    int64_t     modified;      // seconds since the epoch
    int64_t     accessed;
    int64_t     created;
    bool        is_link;       // a symbolic link (reported as a file)
    bool        is_folder;     // a directory (whatever its attributes say)
};

// Reads the entry name of the directory dir_fd (AT_FDCWD: name is a path) without
// following a link; false when it is gone or cannot be read.
bool read_host_entry(int dir_fd, const char* name, host_entry* entry);
// The same for a name a listing of dir_fd gave, which holds no slash.
bool read_listed_host_entry(int dir_fd, const char* name, host_entry* entry);
// The entry a path names with its links followed, under the name of its last part; false
// when the path leads nowhere (a dangling link, a loop).
bool read_followed_entry(const char* path, host_entry* entry);
// The same for a name of the directory dir_fd, with only what a tree walk reads asked for:
// kind, attributes and size (its dates are left as they come).
bool read_sized_entry(int dir_fd, const char* name, host_entry* entry);
// The entry "." of the open directory dir_fd: the directory itself, without a look-up.
bool read_open_folder(int dir_fd, host_entry* entry);

// A directory known from its folder's listing alone (its d_type), without a look-up: its
// directory bit and name are what read_host_entry would give; its dates and read-only bit
// are not known.
void listed_folder_entry(const char* name, host_entry* entry);

// The short-name search's mask: hidden, system and directory entries only where the mask
// has their bit (read-only and archive entries are always found).
bool short_mask_allows(uint8_t attr, uint8_t mask);
// The long-name search's masks: every required bit present, and hidden, system, directory
// and volume bits only where allowed.
bool long_mask_allows(uint8_t attr, uint8_t required, uint8_t allowed);

void fill_find_record(const host_entry& entry, const char* short_name, find_record* record);
// The name is raw; the record gets it escaped.
void fill_find_data(const host_entry& entry, const char* raw_name, lfn_find_data* data);
// What the tree walk's plan reads of an entry (PLAN_TREE_WALK): attributes, size and, for a
// directory, its name; no dates are made and a file's name is left empty.
void fill_walk_data(const host_entry& entry, const char* raw_name, lfn_find_data* data);
