// What the DOS bindings share: the generic interrupt caller, the segments of the
// program, far memory access, and the DOS and BIOS function numbers they call.
// Function numbers cite the interrupt list (INT 21h functions as "21/4E" and so on).
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "rt/build_types.h"
#include "rt/rt.h"

// The registers an interrupt takes and gives back (16-bit real-mode registers).
struct dos_regs {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
    uint16_t di;
    uint16_t ds;
    uint16_t es;
    uint16_t flags;   // in: bit 0 sets the carry flag before the call; out: the flags
};

enum : uint16_t { FLAG_CARRY = 0x0001 };

// The byte halves of a register word (AL and AH of AX, ...), and a word of two halves.
inline uint8_t  low(uint16_t word) { return static_cast<uint8_t>(word & 0xFF); }
inline uint8_t  high(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
inline uint16_t make_word(uint8_t hi, uint8_t lo) { return static_cast<uint16_t>(hi << 8 | lo); }

// Interrupt numbers.
enum : uint8_t {
    INT_VIDEO = 0x10,        // video BIOS
    INT_KEYBOARD = 0x16,     // keyboard BIOS
    INT_DOS = 0x21,          // DOS services
    INT_DISK_READ = 0x25,    // DOS absolute disk read (leaves a flags word on the stack)
    INT_MULTIPLEX = 0x2F,    // multiplex interrupt (CD-ROM extension)
};

// INT 21h functions, in AH (or AX where the subfunction is part of the number).
enum : uint16_t {
    DOS_CURRENT_DRIVE = 0x19,      // 21/19 get current default drive
    DOS_SET_DTA = 0x1A,            // 21/1A set disk transfer area address
    DOS_VERSION = 0x30,            // 21/30 get DOS version
    DOS_FREE_SPACE = 0x36,         // 21/36 get free disk space
    DOS_OPEN = 0x3D,               // 21/3D open existing file (AL = access mode)
    DOS_CLOSE = 0x3E,              // 21/3E close file
    DOS_READ = 0x3F,               // 21/3F read from file or device
    DOS_WRITE = 0x40,              // 21/40 write to file or device
    DOS_DELETE = 0x41,             // 21/41 delete file
    DOS_IOCTL_INFO = 0x4400,       // 21/4400 IOCTL get device information
    DOS_CURRENT_DIR = 0x47,        // 21/47 get current directory
    DOS_EXIT = 0x4C,               // 21/4C terminate with return code
    DOS_FIND_FIRST = 0x4E,         // 21/4E find first matching file
    DOS_FIND_NEXT = 0x4F,          // 21/4F find next matching file
    DOS_LIST_OF_LISTS = 0x52,      // 21/52 get list of lists (undocumented)
    DOS_CREATE_NEW = 0x5B,         // 21/5B create new file (fails when it exists)
    DOS_LFN_FIND_FIRST = 0x714E,   // 21/714E long-name find first
    DOS_LFN_FIND_NEXT = 0x714F,    // 21/714F long-name find next
    DOS_LFN_FULL_PATH = 0x7160,    // 21/7160 long-name truename
    DOS_LFN_VOLUME_INFO = 0x71A0,  // 21/71A0 get volume information
    DOS_LFN_FIND_CLOSE = 0x71A1,   // 21/71A1 long-name find close
    DOS_LFN_SUBST = 0x71AA,        // 21/71AA long-name SUBST (BH = 02h: query)
    DOS_EXT_FREE_SPACE = 0x7303,   // 21/7303 FAT32 get extended free space
};

// INT 2Fh functions of the CD-ROM extension, in AX.
enum : uint16_t {
    CD_VERSION = 0x150C,       // 2F/150C CD-ROM extension version
    CD_DRIVE_LIST = 0x150D,    // 2F/150D get CD-ROM drive letters
};

// Program segment prefix offsets.
enum : uint16_t {
    PSP_ENVIRONMENT = 0x2C,    // segment of the environment block
    PSP_TAIL_LENGTH = 0x80,    // length of the command tail
    PSP_TAIL = 0x81,           // command tail, ended by 0Dh
};

// Calls interrupt `number` with the registers of regs and stores the results there.
// The interrupt is reached through its vector (flags pushed, then a far call), so any
// number works; the stack pointer is restored afterwards (INT 25h leaves a flags word).
extern "C" void int_call(uint8_t number, dos_regs* regs);

// The same through a far address (segment in the high word), such as the XMS driver's
// entry; the flags word pushed for it is dropped afterwards.
extern "C" void far_call(uint32_t address, dos_regs* regs);

extern "C" uint16_t psp_segment;    // the program segment prefix, set by the start-up

// The segment of the program's data (DS = ES = SS).
uint16_t data_segment(void);
// The DS offset of a pointer into the program's data, as DOS calls take it. Out of line,
// so that the bindings' tests can hand a scripted DOS the host's addresses behind it.
uint16_t near_offset(const void* p);
// Whether DOS reaches the n bytes at p through the data segment: heap records may lie
// beyond its 64 KB (flat real mode), where only the program reaches them; the bindings
// hand DOS a copy of those.
bool dos_reaches(const void* p, size_t n);
// A path for DOS to read: the path itself, or its copy in room (PATH_CAP bytes) where DOS
// cannot reach it.
inline const char* path_for_dos(const char* path, char* room) {
    if (dos_reaches(path, rt_strlen(path) + 1)) return path;
    rt_strlcpy(room, path, PATH_CAP);
    return room;
}
// Registers cleared, DS and ES the program's data, AX the function.
dos_regs dos_regs_for(uint16_t ax);
// INT 21h with regs; true when the carry flag came back clear.
bool dos_call(dos_regs& regs);

// Bytes of far memory (segment:offset) copied to or from the program's data.
uint8_t far_peek(uint16_t segment, uint16_t offset);
uint16_t far_peek_word(uint16_t segment, uint16_t offset);
void far_copy_in(void* dest, uint16_t segment, uint16_t offset, size_t n);
// A heap copy of the NUL-terminated text at segment:offset, read no further than the
// offset limit; null when the heap is full.
char* far_text_copy(uint16_t segment, uint16_t offset, uint16_t limit);

// Gives the bytes from start to end, read-only data no longer needed, to the heap.
void heap_donate(const void* start, const void* end);
