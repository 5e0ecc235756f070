// The entries that qualifying a specification of one file found with its long-name
// look-up, kept for the listing, which then takes them instead of looking each name up a
// second time: a shell expands `*` into thousands of such specifications.
//
// A kept entry belongs to the text that the qualification left in target_specs (the same
// pointer, and a text of the same hash), and it is taken once.
#pragma once
#include <stddef.h>

#include "scan/dos_services.h"

// Notes what the long-name look-up of the file specification being qualified found, and
// forgets it again (each qualification starts with nothing noted).
void note_qualified_file(const lfn_find_data& found);
void forget_noted_file(void);
// Makes room for count entries at once (they are kept without growing the room on the way).
void expect_qualified_files(size_t count);
// Keeps the noted entry for spec, the final text of a specification qualified as one file,
// when spec ends in the entry's name. Without memory for it nothing is kept.
void keep_qualified_file(const char* spec);
// Fills found with the entry kept for spec and forgets it; false when none is kept.
bool take_qualified_file(const char* spec, lfn_find_data* found);
// Forgets every kept entry.
void forget_qualified_files(void);
