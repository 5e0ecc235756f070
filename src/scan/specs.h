// File specifications: qualification to full paths, ordering, and the groups of
// specifications that share one directory.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"
#include "scan/dos_services.h"

enum { VOLUME_LABEL_CAP = 14 };   // an 8.3 label without its dot, or "not used"

// Results of qualify_spec.
enum qualify_result : uint8_t {
    QUALIFIED_PATTERN = 1,     // a full path ending in a pattern
    QUALIFIED_FILE = 4,        // one existing entry that is not a directory
    QUALIFY_FAILED = 128,      // the file specification cannot be resolved
};

extern char     group_dir[PATH_CAP];        // drive and directory of the group, ending in '\'
extern unsigned group_dir_length;
extern char     volume_label[VOLUME_LABEL_CAP];
extern uint16_t long_names_active;          // the group uses long names
extern unsigned group_first;                // first specification of the current group
extern unsigned group_last;                 // its last one (inclusive)
extern char     root_path[4];               // "c:\" with its drive letter replaced
extern char     fs_name_buffer[FS_NAME_CAP];

// Rewrites spec (a PATH_CAP buffer) in place into a full path.
uint8_t qualify_spec(char* spec, uint8_t long_names);
void    sort_specs(void);
// The groups list_specs walks (src/app/groups.h). The one specification as its group:
void    take_only_group(void);
// The group that starts at first: set up from its first specification (directory,
// long-name use, column count, volume label), the specifications that an earlier one of
// the group covers dropped, the kept ones moved in order to the slots from kept_at on
// (group_first to group_last) and the dropped ones to the slots they leave. Returns where
// the next group starts.
unsigned take_group(unsigned first, unsigned kept_at);
void    read_volume_label(char letter);
