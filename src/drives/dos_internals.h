// The DOS internals the drive summary reads, as one more group of DOS file services:
// the current-directory structures of the list of lists, the CD-ROM extension's
// multiplex interface, the long-name SUBST query and the absolute-read probe.
// Every operation copies what it reads into the caller's buffers, so no DOS memory
// escapes the binding. The DOS build makes them with INT 21h, INT 2Fh and INT 25h;
// the host answers from its own drive table; tests answer from a scripted DOS.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { DRIVE_LETTER_COUNT = 26 };   // drives A: to Z:
enum { CDS_PATH_CAP = 67 };         // current path text of a directory-structure entry

// The drive attribute word of a current-directory-structure entry (offset 43h of the
// 88-byte entry of DOS 4.0 and later). 0 means the drive is not in use.
enum : uint16_t {
    DRIVE_NETWORK = 0x8000,    // bit 15: reached through the network redirector
    DRIVE_PHYSICAL = 0x4000,   // bit 14: a block device of this machine
    DRIVE_JOIN = 0x2000,       // bit 13: joined into a folder of another drive
    DRIVE_SUBST = 0x1000,      // bit 12: substituted for a folder
};

// The fields of one current-directory-structure entry that the summary reads.
struct cds_record {
    char     path[CDS_PATH_CAP];   // offset 00h: the drive's current path, NUL-terminated;
                                   // it begins with a letter, a colon and a backslash,
                                   // for SUBST and JOIN with the folder's own drive letter
    uint16_t attributes;           // offset 43h: the drive attribute word
};

// INT 21h AH=52h (list of lists), then the entry of drive_index (0 = A) in the array at
// the far pointer of offset 16h, 58h bytes per drive. 0 with out filled; non-zero when
// DOS keeps no entry for that drive (beyond LASTDRIVE, list of lists offset 21h), and
// out is then left unchanged.
int cds_entry(uint8_t drive_index, cds_record* out);

// INT 2Fh AX=150Ch with BX = 0: the CD-ROM extension's version, major in the high byte
// (BH), minor in the low byte (BL); 0 when no extension answered.
uint16_t cd_extension_version(void);

// INT 2Fh AX=150Dh, ES:BX = list: the extension writes one byte per CD-ROM drive
// (0 = A), in ascending order, into list (DRIVE_LETTER_COUNT bytes); the bytes after
// the last drive are left as they were. Asked only when the version is 2.00 or later.
void cd_drive_list(uint8_t* list);

// INT 21h AX=71AAh, BH=02h, BL=drive (1 = A), DS:DX = path: 0 when DOS reports the
// drive as substituted, and path (cap bytes) then holds the folder the drive stands
// for, NUL-terminated, cut to fit; otherwise the DOS error code and path unchanged.
int query_subst(uint8_t drive, char* path, size_t cap);

// INT 25h in its large-partition form (AL = drive_index, 0 = A; CX = FFFFh; DS:BX a
// packet asking for one sector from sector 1 into sector): 0 when the read succeeded
// (carry clear), non-zero when it failed. The binding reads only when the drive's
// sector size fits in cap; a larger or unknown sector size is reported as a failure.
int absolute_read_probe(uint8_t drive_index, void* sector, size_t cap);
