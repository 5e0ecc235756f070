// The host's mount table, read from /proc/self/mountinfo, with the labels the host
// publishes in /dev/disk/by-label.
//
// A mount holds no user files, and gets no drive letter of its own, when
//   - its type is a kernel pseudo file system (proc, sysfs, cgroup, devpts, devtmpfs,
//     securityfs, debugfs, tracefs, ... see pseudo_types in mount_table_host.cpp),
//   - it lies in /proc, /sys, /dev or /run (the system's own places: /dev/shm, /run/lock,
//     /sys/fs/cgroup and the like hold no user files),
//   - it is "/" itself (that is C:) or a later mount hides it at the same place,
//   - it is a bind mount of a single file (its mount point is no directory),
//   - it is a package image (squashfs under /snap),
//   - its mount point holds a backslash (no DOS path can name it).
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

// One entry of the host's mount table.
struct host_mount {
    unsigned    dev_major = 0;     // device number of the mounted file system
    unsigned    dev_minor = 0;
    std::string mount_root;        // folder of the file system shown there ("/" unless a bind
                                   // mount of a subfolder)
    std::string mount_point;       // where it is mounted
    std::string fs_type;           // "ext4", "vfat", "nfs", "iso9660", "fuse.sshfs" ...
    std::string source;            // "/dev/sda1", "server:/export", "tmpfs" ...
    bool        read_only = false; // mounted read-only
};

// The whole mount table, in its order. Read on first use.
const std::vector<host_mount>& host_mount_table(void);
// Reads the mount table and the published labels again.
void reload_host_mount_table(void);
// A kernel pseudo file system: one that describes the system rather than holds files.
bool is_pseudo_file_system(const std::string& type);
// True when the mount at that place of the table holds user files by the rules above.
bool mount_holds_files(size_t index);

// The mount that holds a host folder (the longest mount point that contains its real path),
// or null when the folder cannot be resolved.
const host_mount* host_mount_holding(const std::string& host_folder);
// The file system label the host publishes for a mount (/dev/disk/by-label), if any.
bool host_published_label(const host_mount& mount, std::string* label);
// True when the path names a directory (a link to one too).
bool names_a_directory(const std::string& path);
