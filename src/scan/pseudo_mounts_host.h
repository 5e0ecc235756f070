// The folders a tree on the host never goes into: mount points of kernel pseudo file
// systems (proc, sysfs, devtmpfs, devpts, cgroup, tracefs and the rest that the drive
// table leaves out, drive_table_host.h). What they show are not files: made-up sizes
// (/proc/kcore is as large as the address space) and endless trees. Real file systems
// mounted below such a place, or anywhere else, are no pseudo mount points.
//
// The core asks through folder_holds_files (dos_services.h); the host's own tree walks
// ask is_pseudo_mount with a host path.
#pragma once
#include <string>

// Whether a host folder is the mount point of a pseudo file system. Cheap for every other
// folder: only a folder named like one of those mount points is looked at (one stat).
bool is_pseudo_mount(const std::string& host_folder);
