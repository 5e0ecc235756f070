// The host's own spelling of the parts of a DOS path. Host names are case-sensitive and
// long; a DOS path may give a part in another case or as its 8.3 alias. A part is taken
// as written where it exists, else the first in byte order of the names equal to it
// regardless of case, else the name whose alias it is; a part that a path goes through
// must be a folder (or a link to one), and the first of those names that is one is taken.
// The names come from the folder's alias table (alias_tables_host.h) and its index, so each
// part costs about the same whatever the folder's size.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "scan/host_paths_host.h"

// The host folder that the first part_count parts name, following links as the host does;
// resolved (when not null) receives the host's own spelling of each part, escaped.
bool resolve_host_folder(const dos_location& location, size_t part_count, std::string* folder,
                         std::vector<std::string>* resolved);
// The same for a folder that the caller saw missing as written.
bool resolve_missing_folder(const dos_location& location, size_t part_count, std::string* folder);
// The folder that the last resolution found for the same parts spelled otherwise than
// written, once (a resolution keeps its answer for the next question about its path).
bool take_resolved_folder(const dos_location& location, size_t part_count, std::string* folder);
// Gives each part of a path that does not exist as written (the caller saw it missing) the
// host's spelling, escaped, from the root down, until a part is not found. folder, when
// not null, is a shorter host name of the folder of the last part (relative to the working
// directory).
void respell_missing_path(dos_location* location, const char* folder);
// One part to spell in a folder.
struct part_question {
    const std::string&  folder;           // host folder the part is in
    const struct stat*  folder_stat;      // its stat when known (it keys the alias table)
    const std::string&  raw;              // the part as written, raw
    bool                want_folder;      // the path goes through the part: a folder only
    bool                written_missing;  // the part as written is known not to be there
};
// The raw host name that a part names in its folder, or empty when there is none.
std::string spell_part(const part_question& question);
