// 8.3 aliases for host names, made the way a FAT file system makes them for long names:
// upper case, characters an 8.3 name cannot hold replaced by '_' (one per UTF-8
// character), blanks and leading dots dropped, the name cut to 8 characters and the
// extension (after the last dot) to 3, and a "~N" tail when anything was cut or changed
// or the alias would repeat one already given. Names that already are 8.3 names keep
// them (in upper case). Aliases are unique within the directory and stable from run to run
// while its names stay: the 8.3 names are given out first, then the tails, each in byte
// order of the host names, so the same names always get the same tails.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "scan/dos_services.h"

// The alias a name has by itself: true when the name is an 8.3 name (alias = its upper
// case form); false when it needs a tail, with alias = the basis without one.
bool alias_without_tail(std::string_view name, char alias[SHORT_NAME_CAP]);

// Aliases for every name of a directory (names in any order; "." and ".." excluded).
std::vector<std::string> make_aliases(const std::vector<std::string>& names);
