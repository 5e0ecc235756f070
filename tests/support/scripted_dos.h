// The scripted DOS: an in-memory implementation of every operation of
// src/scan/dos_services.h, so that unit tests run the core against drives, folders and
// entries they describe, including DOS-only behaviour (no long names, DOS 6, the classic
// free-space call).
//
// Typical use:
//
//     scripted_dos_reset();                       // no drives; DOS 7.10; current drive C:
//     scripted_drive& c = add_drive('C');         // a FAT32 drive with long names
//     c.label = "SYSTEM";
//     add_dir("C:\\DOCS");                        // parents are made as needed
//     add_file("C:\\DOCS\\Report 2024.txt", 1200).write = dos_stamp_of(2024, 3, 1, 9, 30, 0);
//     set_current_dir('C', "\\DOCS");
//
// Model (each rule is what DOS does, simplified where the program cannot tell):
// - Drives: add_drive gives a drive with the options of scripted_drive, modifiable through
//   the returned reference (it stays valid until the next scripted_dos_reset).
// - Entries are kept in the order they were added; every search returns them in that
//   order. A search of a directory other than the root returns "." and ".." first (when
//   the mask allows directories), as DOS does. The root of a drive with a label holds the
//   label entry (attribute 0x08).
// - Short names: an entry's 8.3 name is scripted_entry::short_name when set, else made
//   from the long name as FAT does: a valid 8.3 name is upper-cased; any other gets its
//   unusable characters dropped or replaced by '_', is cut to 6 characters plus "~N" and an
//   extension of at most 3, with N the first number free in the directory.
// - Paths: '/' counts as '\'; a path without a drive uses the current drive, a relative
//   path the current directory of its drive; "." and ".." are resolved (".." of a root
//   stays at the root). Path components are matched case-insensitively against long and
//   short names. full_path drops a trailing backslash (except of a root) and upper-cases
//   the drive letter; the path need not exist. lfn_full_path gives each component its
//   stored long name and fails with 3 when a component does not exist; it keeps a trailing
//   backslash of its argument unless lfn_full_path_keeps_backslash is false.
// - short_find_first: the pattern after the last '\' is matched DOS-style against 8.3
//   names ("*.*" matches everything, "*" only names without an extension, '?' any
//   character). Mask: exactly 0x08 returns only the volume label; otherwise an entry is
//   returned when its hidden, system and directory bits are all in the mask, and the label
//   only when the mask has 0x08 as well.
// - lfn_find_first: the pattern is matched against long names, '*' any run, '?' one
//   character, case-insensitive; a pattern ending in ".*" also matches names without a dot
//   ("*.*" matches every name). An entry is returned when its hidden, system, directory and
//   label bits are all allowed and it has every required bit. Handles start at 1; every
//   open handle is counted (scripted_open_lfn_handles) so tests can check they are closed.
// - Searches take a snapshot of the matches when they start.
// - Free space: ext_free_space answers only under DOS 7.00 and later (otherwise it returns
//   os_version), and only on drives with ext_free_space set; disk_free gives the 16-bit
//   figures (clamped to 0xFFFF, or scripted_drive::classic when set).
#pragma once
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "scan/dos_services.h"

// A DOS packed date and time.
dos_stamp dos_stamp_of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

struct scripted_drive {
    std::string label;                    // up to 11 characters; empty: no label
    bool        long_names = true;        // lfn_volume_info: 0 when true, -1 when false
    int         volume_info_error = 0;    // non-zero: lfn_volume_info fails with this code
    std::string fs_name = "FAT32";        // file system name of the volume information
    uint32_t    bytes_per_sector = 512;
    uint32_t    sectors_per_cluster = 8;
    uint32_t    total_clusters = 100000;
    uint32_t    free_clusters = 40000;
    bool        ext_free_space = true;    // 7303h answers on this drive
    int         ext_free_space_error = 1; // its error code when it does not
    bool        classic_fails = false;    // 36h reports an invalid drive
    std::optional<disk_free_record> classic;   // 36h figures instead of the clamped ones
};

struct scripted_entry {
    std::string long_name;                // the name as stored
    std::string short_name;               // 8.3 name, upper case; empty: made from long_name
    uint8_t     attr = ATTR_ARCHIVE;      // DOS attribute bits (add_dir sets 0x10)
    dos_stamp   write = {0x6000, 0x1ECF}; // last write, default 1995-06-15 12:00:00
    dos_stamp   access = {0x6000, 0x1ECF};
    dos_stamp   creation = {0x6000, 0x1ECF};
    uint64_t    size = 0;
    bool        holds_no_files = false;   // a folder folder_holds_files says 0 for (on the
                                          // host: a mount point of proc, sysfs and the like)
};

// Clears every drive, search and knob: DOS 7.10 (also in os_version), current drive C:.
void scripted_dos_reset();
// A new drive (or the existing one) with default options.
scripted_drive& add_drive(char letter);
// A file at a full path "C:\\DIR\\NAME.TXT"; missing parent folders are made. The
// reference stays valid until scripted_dos_reset.
scripted_entry& add_file(const std::string& path, uint64_t size = 0, uint8_t attr = ATTR_ARCHIVE);
// A folder at a full path; missing parents are made; an existing folder is returned.
scripted_entry& add_dir(const std::string& path);

void set_current_drive(char letter);
// The current directory of a drive, from its root: "\\DOCS\\OLD" (or "" for the root).
void set_current_dir(char letter, const std::string& dir);
// The DOS version (major * 256 + minor) that dos_version reports; also sets os_version.
void set_dos_version(uint16_t version);

// Failure injection.
void scripted_fail_full_path(bool fail);          // full_path fails for every path
// Every search in the folder at a full path (made when missing) finds nothing, with error
// (an errno value, EACCES say) noted as the reason and search_failure reporting 1.
void scripted_fail_searches_in(const std::string& folder, int error);
void scripted_fail_lfn_full_path(bool fail);      // lfn_full_path fails for every path
void scripted_lfn_full_path_keeps_backslash(bool keep);   // default true

// Observation.
int scripted_open_lfn_handles();                  // lfn handles not closed yet
const std::vector<std::string>& scripted_focus_paths();   // every focus_directory argument
struct scripted_call_counts {
    int short_find_first = 0;
    int lfn_find_first = 0;
    int full_path = 0;
    int lfn_full_path = 0;
    int lfn_volume_info = 0;
    int finds_in_tree_plan = 0;   // find firsts (short and long) made under PLAN_TREE_WALK
    uint8_t stamps_at_last_lfn_search = STAMP_ALL;   // lfn_find_stamps in force then
};
const scripted_call_counts& scripted_calls();
// The plan of plan_searches in force. Under PLAN_TREE_WALK every field the plan leaves out
// (dates, attribute bits but the directory bit, names of non-directories, sizes of
// directories) comes back scrambled.
uint8_t scripted_plan();
// Every search started, in order: "short <mask as 2 hex digits> <path>" for
// short_find_first, "lfn <allowed as 2 hex digits> <path>" for lfn_find_first.
const std::vector<std::string>& scripted_search_log();
void scripted_clear_logs();                       // empties the search log and focus paths
// The 8.3 name a short search reports for the entry at a full path ("" when none).
std::string scripted_short_name(const std::string& path);
