// The file list's sort by packed keys: the first 16 bytes of an entry's sort keys, packed
// so that comparing two keys as numbers orders the entries as the comparators do, and
// sorted in blocks that fit the processor's cache, then merged all at once. Entries whose
// packed keys tie are compared by the comparators themselves, so the order is exactly
// that of a stable sort by the comparators.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "scan/sorting.h"

// The bytes of an entry that order it as a comparator does.
enum key_field : uint8_t {
    FIELD_BASE,          // base, byte order (8 bytes)
    FIELD_NAME_FOLDED,   // name, A-Z folded (as many bytes as the key has room for)
    FIELD_EXT_FOLDED,    // ext, A-Z folded (6 bytes)
    FIELD_EXT_BYTES,     // ext, byte order (6 bytes)
    FIELD_SIZE,          // size (8 bytes)
    FIELD_DATE,          // date word (2 bytes)
    FIELD_TIME,          // time word (2 bytes)
};

// One key of a sort: its comparator and the bytes that order the same way.
struct key_part {
    list_comparator compare;      // null: no key
    key_field       field;
    uint8_t         descending;   // the comparator is a reversed one
};

// The keys of a sort: ties of the primary key are broken by the secondary one.
struct sort_keys {
    key_part primary;
    key_part secondary;
};

// The order of two entries by the keys: -1, 0 or 1.
int compare_by_keys(const file_entry* a, const file_entry* b, const sort_keys& keys);

// Sorts the list of count entries (count > 0) stably by the keys, making *head its first
// entry and *tail its last, and writes the entries in that order to listed[0] to
// listed[count - 1] where listed is not null. False, with the list and listed untouched,
// where this build sorts no packed keys or the memory for them cannot be had.
bool sort_by_packed_keys(file_entry** head, file_entry** tail, size_t count, const sort_keys& keys,
                         file_entry** listed);
