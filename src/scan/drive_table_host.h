// The host's drive letters: C: is the whole tree from "/", D: onwards the other mounted
// file systems that hold files, and drives the user maps to folders.
//
// Automatic drives come from the mount table (mount_table_host.h) in its order: every mount
// that holds user files by its rules.
//
// Mapped drives come from the environment variable named after the program with "_DRIVES"
// appended (ZAVL_DRIVES for zavl, LS_DRIVES for a link called ls). Entries are separated by
// ';', each `L=/host/folder` optionally followed by `,label=NAME`, `,cluster=BYTES`,
// `,total=BYTES`, `,free=BYTES`:
//   ZAVL_DRIVES='T=/tmp/fix,label=FIXTURE,cluster=32768,total=1073741824,free=536870912'
// A comma that does not start one of these keys belongs to the folder. The folder must be
// an absolute path to a directory; the letter is A, B or D to Z (C: is always the host
// root). A mapped letter wins over an automatic one: automatic drives take the free letters
// from D: on, in order, and those beyond Z: get none. A mapped drive's label, cluster size,
// total and free space replace what the host would say.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "scan/mount_table_host.h"

// One drive letter.
struct host_drive {
    char        letter = 0;          // 'A' to 'Z', upper case
    std::string root;                // host folder that is the drive's root ("/" for C:)
    bool        mapped = false;      // from <PROGRAM>_DRIVES, not from the mount table
    std::string mapped_folder;       // mapped drives: the folder as the user gave it
    host_mount  mount;               // the file system that holds the drive's root
    bool        has_label = false;   // a label is known (mapped or published by the host)
    std::string label;               // raw bytes, as the host or the user gave it
    uint64_t    cluster_bytes = 0;   // mapped overrides; 0: ask the host (statvfs)
    uint64_t    total_bytes = 0;
    uint64_t    free_bytes = 0;
    bool        has_total = false;   // total_bytes given by the mapping
    bool        has_free = false;    // free_bytes given by the mapping
};

// Cluster size and space of a volume, in bytes.
struct host_space {
    uint64_t cluster_bytes = 0;
    uint64_t total_bytes = 0;
    uint64_t free_bytes = 0;
};

// Every drive, sorted by letter (C: first unless A: or B: are mapped). Built on first use.
const std::vector<host_drive>& host_drive_table(void);
// The drive of a letter (either case), or null.
const host_drive* find_host_drive(char letter);
// Reads the mount table and the environment again (tests change them).
void reload_host_drive_table(void);

// The volume of a folder on a drive: the drive's own figures where a mapping gives them,
// else the file system holding the folder (the drive's root when folder is empty).
bool host_volume_space(const host_drive& drive, const std::string& folder, host_space* space);
bool host_volume_label(const host_drive& drive, const std::string& folder, std::string* label);
// The file system type of the volume holding the folder ("ext4", "msdos" ...).
std::string host_volume_type(const host_drive& drive, const std::string& folder);

// The environment variable that maps drives, for a program path: "ZAVL_DRIVES" for
// ".../zavl".
std::string drives_variable_name(const char* program_path);
// Parses a mapping text into drives (letter, folder and overrides only):
// drive_mappings_host.cpp.
std::vector<host_drive> parse_drive_mappings(const char* text);
