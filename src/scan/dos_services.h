// The DOS file services the search, the tree, the free-space figures and the drive
// summary call. Each is one call: arguments in, a result out; none retries or prints.
// The DOS build makes them with INT 21h; the host meets them on its own file system
// (drive letters over POSIX paths); tests give them from a scripted DOS.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"

// DOS attribute bits.
enum : uint8_t {
    ATTR_READ_ONLY = 0x01,
    ATTR_HIDDEN = 0x02,
    ATTR_SYSTEM = 0x04,
    ATTR_VOLUME = 0x08,
    ATTR_DIRECTORY = 0x10,
    ATTR_ARCHIVE = 0x20,
};

// "." or "..": the entries a folder other than a root reports for itself and its parent.
inline bool is_dot_entry(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

enum { SHORT_NAME_CAP = 13 };    // an 8.3 name with its dot and terminator
enum { FIND_STATE_BYTES = 21 };  // search state kept between calls
enum { FS_NAME_CAP = 32 };       // file system name of the volume information call

// Short-name search record (the disk transfer area of 4Eh/4Fh).
struct find_record {
    uint8_t     reserved[FIND_STATE_BYTES];   // search state, the services' own
    uint8_t     attr;                         // DOS attribute bits
    uint16_t    time;                         // last write, DOS packed time
    uint16_t    date;                         // last write, DOS packed date
    file_size_t size;                         // size in bytes
    char        name[SHORT_NAME_CAP];         // 8.3 name, upper case as DOS stores it
};

// A DOS date and time pair of the long-name find data.
struct dos_stamp {
    uint16_t time;   // DOS packed time
    uint16_t date;   // DOS packed date
};

// The stamps of the long-name find data, as bits of lfn_find_stamps.
enum : uint8_t {
    STAMP_LAST_WRITE = 0x01,
    STAMP_LAST_ACCESS = 0x02,
    STAMP_CREATION = 0x04,
    STAMP_ALL = 0x07,
};

// The fields of the 714Eh find-data record that the program reads.
struct lfn_find_data {
    uint32_t  attributes;               // low byte: DOS attribute bits
    dos_stamp creation;                 // creation time
    dos_stamp last_access;              // last-access time
    dos_stamp last_write;               // last-write time
    uint32_t  size_high;                // size, high 32 bits
    uint32_t  size_low;                 // size, low 32 bits
    char      name[LONG_NAME_CAP];      // long name as stored
};

// The fields of the 7303h extended free-space record that the program reads.
struct ext_free_space_record {
    uint32_t sectors_per_cluster;   // offset 04h
    uint32_t bytes_per_sector;      // offset 08h
    uint32_t available_units;       // offset 1Ch, not adjusted for compression
    uint32_t total_units;           // offset 20h, not adjusted for compression
};

// The classic free-space answer of 36h.
struct disk_free_record {
    uint16_t total_clusters;
    uint16_t available_clusters;
    uint16_t sectors_per_cluster;
    uint16_t bytes_per_sector;
};

extern uint16_t os_version;   // major * 256 + minor, read once at start-up

// 30h: the DOS version, major * 256 + minor.
uint16_t dos_version(void);
// 4Eh: 0 when record holds the first match of path under mask; non-zero otherwise.
int short_find_first(const char* path, uint8_t mask, find_record* record);
// 4Fh: 0 with the next match; non-zero when there are no more.
int short_find_next(find_record* record);
// 714Eh: a non-zero handle with data filled, 0 when nothing matches or the call fails.
uint16_t lfn_find_first(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data);
// 714Fh: 0 with the next match; non-zero when there are no more.
int lfn_find_next(uint16_t handle, lfn_find_data* data);
// Which stamps of the find data the long-name searches that follow are read for (STAMP_
// bits; STAMP_ALL until said otherwise): a stamp not asked for holds no meaning. DOS
// fills all three whatever is asked; the host converts only those asked for.
void lfn_find_stamps(uint8_t stamps);
// 1 when the last find first (short or long) that found nothing could not read its folder
// (access denied, an I/O error, not a directory), 0 when it only found no such entry or
// found something. The reason is noted for rt_perror and rt_error_text. After the search's
// last find next it is also 1 when an entry that the folder lists could not be looked at
// (the host: a folder that may be read but not searched; DOS: a find next that failed
// before the last entry).
uint8_t search_failure(void);
// 71A1h: closes a handle of lfn_find_first.
void lfn_find_close(uint16_t handle);
// 7160h: 0 when dest (PATH_CAP bytes) holds the full long path of source.
int lfn_full_path(const char* source, char* dest);
// 71A0h: 0 when the volume of root supports long names, -1 when it does not, else the
// DOS error code; fs_name receives the file system name (FS_NAME_CAP bytes).
int lfn_volume_info(const char* root, char* fs_name);
// 7303h: 0 with record filled; else the DOS error code (0xFFFF for an error of code 0).
// Made only under DOS 7.00 and later; earlier versions get os_version back.
int ext_free_space(const char* root, ext_free_space_record* record);
// 36h: 0 with record filled for drive (1 = A); non-zero for an invalid drive.
int disk_free(uint8_t drive, disk_free_record* record);
// 19h: the current drive, 1 = A.
uint8_t current_drive(void);
// The run-time's full-path routine: 0 when dest (PATH_CAP bytes) holds the absolute
// form of path; non-zero for an invalid drive or a result that does not fit.
int full_path(const char* path, char* dest);
// The directory whose volume the following per-drive questions (label, long names,
// cluster size, space) are about. DOS answers per drive letter and ignores it; the host
// answers for the file system holding this directory.
void focus_directory(const char* path);

// What the caller of the searches that follow reads, until the next plan: a hint that lets
// the services do less work per entry. Whatever the plan, each field it names is answered as
// without it; the fields it leaves out hold anything. The DOS build ignores it.
enum search_plan : uint8_t {
    PLAN_LISTING = 0,     // every field of every entry (the plan at start)
    PLAN_TREE_WALK = 1,   // the directory bit of each entry's attributes, the name of each
                          // directory and the size of each other entry; and each directory a
                          // search reports is searched next with "*.*", depth first, in the
                          // order reported (so the services may read those folders ahead)
};
void plan_searches(uint8_t plan);

// Whether the tree may read the folder of a search path (the text before its last
// backslash): 0 for a folder whose entries are no files, which the tree shows with nothing
// below it. The host says 0 for a mount point of a kernel pseudo file system (proc, sysfs,
// devtmpfs ..., see pseudo_mounts_host.h); DOS has none and says 1.
uint8_t folder_holds_files(const char* path);
