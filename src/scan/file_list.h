// The file list of one directory group: entries read by the directory reader, filtered
// by the exclusions, coloured by extension, sorted and shown.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"

enum { BASE_CAP = 13 };   // short name without its extension, terminator included
enum { EXT_CAP = 7 };     // extension with its dot, terminator included

struct file_entry {
    uint8_t     attr;             // DOS attribute bits
    uint16_t    time;             // DOS packed time
    uint16_t    date;             // DOS packed date
    file_size_t size;             // size in bytes
    char*       name;             // the whole name as listed, owned by the entry
    char        base[BASE_CAP];   // short names: name without extension; long names: empty
    char        ext[EXT_CAP];     // extension with its dot, or empty
    uint8_t     name_color;       // attribute from ext_colors or colordefalt
    uint8_t     is_dir;           // 0x10 for a directory, 0 otherwise
    file_entry* next;             // next entry, or null
};

extern file_entry* file_list;        // head of the list
extern file_entry* file_list_tail;   // its last entry
extern int         file_count;       // entries in the list
extern file_entry* list_sentinel;    // spare entry heading merged lists

void read_directory(void);
void release_file_list(void);
int  wild_match(const char* a, const char* b);
