// The file list of one directory group: entries read by the directory reader, filtered
// by the exclusions, coloured by extension; read_directory (src/app/groups.h) has them
// sorted and shown.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "rt/build_types.h"
#include "rt/rt.h"

enum { BASE_CAP = 9 };    // short name without its extension (8.3: at most 8), terminator included
enum { EXT_CAP = 7 };     // extension with its dot, terminator included
enum { NAME_BYTES_UNKNOWN = 0, NAME_BYTES_LIMIT = 255 };   // name_bytes that say "measure it"

// Fields ordered by size so that no padding is wasted: the DOS build keeps every entry
// of a directory in its 64 KB data segment.
struct file_entry {
    uint8_t     attr;             // DOS attribute bits
    uint8_t     name_color;       // attribute from ext_colors or colordefalt
    uint8_t     is_dir;           // 0x10 for a directory, 0 otherwise
    uint8_t     name_bytes;       // length of name, where 1 to 254 (else measured)
    uint16_t    time;             // DOS packed time
    uint16_t    date;             // DOS packed date
    file_size_t size;             // size in bytes
    char*       name;             // the whole name as listed, owned by the entry
    file_entry* next;             // next entry, or null
    char        base[BASE_CAP];   // short names: name without extension; long names: empty
    char        ext[EXT_CAP];     // extension with its dot, or empty
};

// The length of an entry's name, kept in the entry where it fits its byte (the byte the
// alignment of the fields leaves free), else measured.
inline size_t name_length_of(const file_entry* entry) {
    unsigned kept = entry->name_bytes;
    if (kept != NAME_BYTES_UNKNOWN && kept < NAME_BYTES_LIMIT) return kept;
    return rt_strlen(entry->name);
}

// Asks for an entry and for the name the reader put right behind it ahead of their use
// (a hint: a name kept elsewhere is merely not asked for). A sorted list lies anywhere in
// memory, and an entry with its name takes two cache lines.
inline void prefetch_entry(const file_entry* entry) {
    rt_prefetch(entry);
    if (entry) rt_prefetch(reinterpret_cast<const char*>(entry + 1) + 16);
}

extern file_entry* file_list;        // head of the list
extern file_entry* file_list_tail;   // its last entry
extern int         file_count;       // entries in the list
extern file_entry* list_sentinel;    // spare entry heading merged lists
// The sorted list's entries in its order, where the sort left them in an array too (else
// null), listed_count of them, until the list is released: a walk along the list asks
// for entries well ahead of its place from here, which the links cannot tell it in time.
extern file_entry** listed_order;
extern size_t       listed_count;

enum { LISTED_AHEAD = 8 };   // entries a walk asks for ahead of the one it is at

// The entry LISTED_AHEAD places after index in the sorted list, where listed_order has it,
// else null. (A walk asks for it with prefetch_entry in its own body: a function that
// only prefetches counts as one without effects, and a call of it may be dropped.)
inline const file_entry* listed_ahead(size_t index) {
    return index + LISTED_AHEAD < listed_count ? listed_order[index + LISTED_AHEAD] : nullptr;
}

// The stamp of the long-name find data that a listing shows (a STAMP_ bit).
uint8_t listed_stamps(void);
// Append the entries one specification finds with the short-name or long-name search;
// 1 when its folder, or an entry of it, could not be read (search_failure), else 0.
uint8_t read_short_names(const char* spec);
uint8_t read_long_names(const char* spec);
// Removes the entries whose extension matches an exclusion.
void apply_exclusions(void);
// Sets name_color from the first ext_colors pattern that matches the extension.
void assign_color(file_entry* entry);
// Releases every entry; the list becomes empty and file_count 0.
void release_file_list(void);
// Keeps order (count entries, taken with rt_alloc) as listed_order, which owns it now.
void keep_listed_order(file_entry** order, size_t count);
// Frees listed_order, if any, and makes it null: the list's order is no longer kept.
void forget_listed_order(void);
// 1 when the texts match position by position, '?' and '*' counting on either side and
// letters compared case-insensitively; else 0.
int  wild_match(const char* a, const char* b);
// wild_match of two texts given by their lengths instead of terminators.
int  wild_match_spans(const char* a, size_t a_length, const char* b, size_t b_length);
