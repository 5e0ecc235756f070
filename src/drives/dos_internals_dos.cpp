// The DOS internals of the drive summary: the current-directory structures through
// the list of lists (21/52), the CD-ROM extension (2F/150C, 2F/150D), the long-name
// SUBST query (21/71AA) and the absolute-read probe (INT 25h).
#include "drives/dos_internals.h"
#include "rt/dos_call.h"
#include "rt/rt.h"

namespace {

// The list of lists of DOS 4.0 and later (21/52 returns ES:BX pointing at it).
enum : uint16_t {
    LOL_CDS_ARRAY = 0x16,     // far pointer to the current-directory-structure array
    LOL_LAST_DRIVE = 0x21,    // number of entries in that array (LASTDRIVE)
    CDS_ENTRY_BYTES = 0x58,   // one entry of DOS 4.0 and later
    CDS_PATH = 0x00,          // 67 bytes: the drive's current path
    CDS_FLAGS = 0x43,         // the drive attribute word
};

enum : uint16_t {
    SUBST_QUERY = 0x02,       // 71AA BH: query the SUBST of drive BL
    SUBST_PATH_CAP = 261,     // what 71AA may write
    DISK_READ_LARGE = 0xFFFF, // INT 25h CX: DS:BX points to a parameter packet
    LFN_UNSUPPORTED = 0x7100,
};

// Parameter packet of INT 25h with CX = FFFFh.
enum {
    PACKET_SECTOR = 0,        // 32-bit starting sector
    PACKET_COUNT = 4,         // 16-bit sector count
    PACKET_BUFFER = 6,        // far pointer to the transfer buffer (offset, segment)
    PACKET_BYTES = 10,
};

uint8_t probe_packet[PACKET_BYTES];

void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

int cds_entry(uint8_t drive_index, cds_record* out) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_LIST_OF_LISTS << 8));
    dos_call(regs);
    uint16_t lol_segment = regs.es;
    uint16_t lol = regs.bx;
    uint8_t last_drive = far_peek(lol_segment, static_cast<uint16_t>(lol + LOL_LAST_DRIVE));
    if (drive_index >= last_drive) return 1;
    uint16_t array_offset = far_peek_word(lol_segment, static_cast<uint16_t>(lol + LOL_CDS_ARRAY));
    uint16_t array_segment = far_peek_word(lol_segment, static_cast<uint16_t>(lol + LOL_CDS_ARRAY + 2));
    if (array_offset == 0xFFFF && array_segment == 0xFFFF) return 1;
    uint16_t entry = static_cast<uint16_t>(array_offset + drive_index * CDS_ENTRY_BYTES);
    far_copy_in(out->path, array_segment, static_cast<uint16_t>(entry + CDS_PATH), CDS_PATH_CAP);
    out->path[CDS_PATH_CAP - 1] = 0;
    out->attributes = far_peek_word(array_segment, static_cast<uint16_t>(entry + CDS_FLAGS));
    return 0;
}

uint16_t cd_extension_version(void) {
    dos_regs regs = dos_regs_for(CD_VERSION);
    regs.bx = 0;
    int_call(INT_MULTIPLEX, &regs);
    return regs.bx;
}

void cd_drive_list(uint8_t* list) {
    dos_regs regs = dos_regs_for(CD_DRIVE_LIST);
    regs.bx = near_offset(list);
    int_call(INT_MULTIPLEX, &regs);
}

int query_subst(uint8_t drive, char* path, size_t cap) {
    char subst_path[SUBST_PATH_CAP];
    subst_path[0] = 0;
    dos_regs regs = dos_regs_for(DOS_LFN_SUBST);
    regs.bx = static_cast<uint16_t>(SUBST_QUERY << 8 | drive);
    regs.dx = near_offset(subst_path);
    regs.flags = FLAG_CARRY;   // DOS versions without the function leave the flags alone
    if (!dos_call(regs) || regs.ax == LFN_UNSUPPORTED) return regs.ax ? regs.ax : 0xFFFF;
    subst_path[SUBST_PATH_CAP - 1] = 0;
    rt_strlcpy(path, subst_path, cap);
    return 0;
}

int absolute_read_probe(uint8_t drive_index, void* sector, size_t cap) {
    dos_regs space = dos_regs_for(static_cast<uint16_t>(DOS_FREE_SPACE << 8));
    space.dx = static_cast<uint16_t>(drive_index + 1);
    dos_call(space);
    if (space.ax == 0xFFFF || space.cx == 0 || space.cx > cap) return 1;   // sector size in CX
    put16(probe_packet + PACKET_SECTOR, 1);
    put16(probe_packet + PACKET_SECTOR + 2, 0);
    put16(probe_packet + PACKET_COUNT, 1);
    put16(probe_packet + PACKET_BUFFER, near_offset(sector));
    put16(probe_packet + PACKET_BUFFER + 2, data_segment());
    dos_regs regs = dos_regs_for(drive_index);
    regs.cx = DISK_READ_LARGE;
    regs.bx = near_offset(probe_packet);
    int_call(INT_DISK_READ, &regs);
    return (regs.flags & FLAG_CARRY) ? 1 : 0;
}
