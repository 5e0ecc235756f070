// The CD-ROM drives, as the CD-ROM extension's multiplex interface lists them.
#include "drives/drives.h"
#include "rt/rt.h"

uint8_t cd_drive_table[DRIVE_LETTER_COUNT];

namespace {

// The first version whose 150Dh drive list the summary trusts.
const uint8_t CD_LIST_MAJOR_VERSION = 2;

}  // namespace

void read_cd_drives(void) {
    rt_memset(cd_drive_table, 0, sizeof cd_drive_table);
    uint16_t version = cd_extension_version();
    if ((version >> 8) < CD_LIST_MAJOR_VERSION) return;
    cd_drive_list(cd_drive_table);

    // The list (drive numbers, ascending) becomes a table indexed by drive number.
    // Downwards, each listed value v marks entry v; the list is ascending, so v is
    // at least the index it is read from and no unread value is overwritten.
    uint8_t smallest = 0;
    for (int i = DRIVE_LETTER_COUNT - 1; i >= 0; --i) {
        uint8_t v = cd_drive_table[i];
        if (v == 0) continue;
        if (v >= DRIVE_LETTER_COUNT) {   // no such drive: a value the table cannot hold
            cd_drive_table[i] = 0;
            continue;
        }
        cd_drive_table[v] = v;
        smallest = v;
    }
    for (uint8_t d = 0; d < smallest; ++d) cd_drive_table[d] = 0;
    // A list entry at or above the smallest drive can still hold the value it was read
    // as (the list C:, E:, F:, G: leaves entry 3, D:, holding 6): only entries that
    // hold their own number are drives.
    for (uint8_t d = 0; d < DRIVE_LETTER_COUNT; ++d)
        if (cd_drive_table[d] != d) cd_drive_table[d] = 0;
}
