// Where the file list's entries live. With STORE_BLOCK_BYTES (src/rt/build_types.h) the
// entries of a list are cut one after another from large blocks (block_store.h), which go
// back to the heap whole when the list is released: no allocation of its own per entry, no
// walk through the sorted list to free it, and a listing of many entries that lies in memory
// in read order.
// Without (the DOS build), every entry is an allocation of its own, freed as it leaves.
#pragma once
#include <stddef.h>

#include "scan/file_list.h"

// A zeroed entry with room for a name of name_length bytes and its terminator right
// behind it, entry->name pointing there. An exhausted heap ends the run ("Out of memory").
file_entry* take_entry(size_t name_length);
// An entry that has left the list: freed, or left in its block until the list goes.
void drop_entry(file_entry* entry);
// Every entry of the list from head on, and every block: the list is gone.
void drop_all_entries(file_entry* head);
