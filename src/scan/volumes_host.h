// The per-drive questions on the host (volume label, long-name support, cluster size and
// space) are answered for the file system holding the directory named by focus_directory
// when they are about its drive, else for the drive's root.
#pragma once
#include "scan/dos_services.h"

// The short-name search with the mask 0x08 alone: the drive's label as an 8.3 name.
int volume_label_search(const char* path, find_record* record);
