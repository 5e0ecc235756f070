// PLACEHOLDER (the host drive table replaces this file): only C:, the whole host tree.
#include "drives/dos_internals.h"

#include <cstdio>

int cds_entry(uint8_t drive_index, cds_record* out) {
    if (drive_index > 2) return 1;
    std::snprintf(out->path, sizeof out->path, "%c:\\", 'A' + drive_index);
    out->attributes = drive_index == 2 ? DRIVE_PHYSICAL : 0;
    return 0;
}

uint16_t cd_extension_version(void) { return 0; }
void cd_drive_list(uint8_t*) {}
int query_subst(uint8_t, char*, size_t) { return 15; }
int absolute_read_probe(uint8_t, void*, size_t) { return 1; }
