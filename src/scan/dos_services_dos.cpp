// The DOS file services over INT 21h. DOS reads and writes our records through
// DS:DX, DS:SI and ES:DI; its own layouts are kept in raw buffers here and copied
// into the program's records, whose field alignment differs.
#include "rt/dos_call.h"
#include "rt/rt.h"
#include "scan/dos_services.h"

uint16_t os_version = 0;

namespace {

// Disk transfer area of 21/4E and 21/4F (43 bytes).
enum {
    DTA_STATE = 0x00,    // 21 bytes of search state
    DTA_ATTR = 0x15,
    DTA_TIME = 0x16,
    DTA_DATE = 0x18,
    DTA_SIZE = 0x1A,
    DTA_NAME = 0x1E,     // 13 bytes, ASCIIZ
    DTA_BYTES = 0x2B,
};

// Find data of 21/714E and 21/714F (318 bytes).
enum {
    LFN_ATTRIBUTES = 0x00,
    LFN_CREATION = 0x04,      // 8 bytes: DOS time in the low word, date in the next
    LFN_LAST_ACCESS = 0x0C,
    LFN_LAST_WRITE = 0x14,
    LFN_SIZE_HIGH = 0x1C,
    LFN_SIZE_LOW = 0x20,
    LFN_NAME = 0x2C,          // 260 bytes, ASCIIZ
    LFN_BYTES = 0x13E,
};

// Extended free space record of 21/7303 (60 bytes asked for).
enum {
    EXT_SIZE = 0x00,
    EXT_VERSION = 0x02,
    EXT_SECTORS_PER_CLUSTER = 0x04,
    EXT_BYTES_PER_SECTOR = 0x08,
    EXT_AVAILABLE = 0x1C,
    EXT_TOTAL = 0x20,
    EXT_BYTES = 0x3C,
};

enum : uint16_t {
    LFN_DOS_STAMPS = 1,          // 714E/714F SI: date and time in DOS form
    LFN_FULL_PATH_LONG = 0x0002, // 7160 CL = 2 long form, CH = 0
    LFN_UNSUPPORTED = 0x7100,    // AX of DOS versions without the long-name functions
    VOLUME_HAS_LFN = 0x4000,     // 71A0 BX bit: long-name functions supported
    DRIVE_INVALID = 0xFFFF,      // 36 AX for an invalid drive
    CURRENT_DIR_CAP = 64,        // 47 buffer
    LFN_PATH_BYTES = 261,        // 7160 result buffer
    DOS_ERROR_PATH_TOO_LONG = 0x03,   // reported as "path not found"
};

// DOS error codes of a find first that say only that nothing matched (INT 21h error
// codes, RBIL table 01680).
enum : uint16_t {
    DOS_ERROR_FILE_NOT_FOUND = 0x02,
    DOS_ERROR_PATH_NOT_FOUND = 0x03,
    DOS_ERROR_NO_MORE_FILES = 0x12,
};


uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(get16(p)) | static_cast<uint32_t>(get16(p + 2)) << 16;
}

// The disk transfer area of every search. DOS keeps its address beyond the call that
// sets it and writes it whenever it searches, also on searches that do not name it:
// DOSBox-X's long-name searches pass each result through it as well. So it is the
// binding's own for the whole run, never a buffer in a stack frame that may be gone, or
// hold other calls' data, by the time DOS writes it.
uint8_t search_dta[DTA_BYTES];

void use_search_dta() {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_SET_DTA << 8));
    regs.dx = near_offset(search_dta);
    dos_call(regs);
}

void record_from_dta(const uint8_t* dta, find_record* record) {
    rt_memcpy(record->reserved, dta + DTA_STATE, FIND_STATE_BYTES);
    record->attr = dta[DTA_ATTR];
    record->time = get16(dta + DTA_TIME);
    record->date = get16(dta + DTA_DATE);
    // DOS reports 0 for a directory; an emulator's folder mount may pass the host's
    // own figure, which is no size.
    record->size = (record->attr & ATTR_DIRECTORY) ? 0 : get32(dta + DTA_SIZE);
    rt_memcpy(record->name, dta + DTA_NAME, SHORT_NAME_CAP);
    record->name[SHORT_NAME_CAP - 1] = 0;
}

dos_stamp stamp_at(const uint8_t* p) { return dos_stamp{get16(p), get16(p + 2)}; }

void data_from_lfn(const uint8_t* lfn_raw, lfn_find_data* data) {
    data->attributes = get32(lfn_raw + LFN_ATTRIBUTES);
    data->creation = stamp_at(lfn_raw + LFN_CREATION);
    data->last_access = stamp_at(lfn_raw + LFN_LAST_ACCESS);
    data->last_write = stamp_at(lfn_raw + LFN_LAST_WRITE);
    bool directory = (data->attributes & ATTR_DIRECTORY) != 0;   // size 0, as above
    data->size_high = directory ? 0 : get32(lfn_raw + LFN_SIZE_HIGH);
    data->size_low = directory ? 0 : get32(lfn_raw + LFN_SIZE_LOW);
    rt_strlcpy(data->name, reinterpret_cast<const char*>(lfn_raw + LFN_NAME), LONG_NAME_CAP);
}

// A long-name call: CF set before it, because DOS versions without the function may
// return with the flags as they were; AX 7100h also means "not supported".
bool lfn_call(dos_regs& regs) {
    regs.flags = FLAG_CARRY;
    return dos_call(regs) && regs.ax != LFN_UNSUPPORTED;
}

uint16_t find_first_error = 0;   // DOS error code of the last find first, 0 when it found
bool     find_first_too_long = false;   // ... and it was a path DOS cannot take
bool     find_next_failed = false;      // a find next of that search failed before its end

// A find first that failed notes its DOS error code for the report of a failed search.
void note_find_first(uint16_t error) {
    find_first_error = error;
    find_first_too_long = false;
    find_next_failed = false;
    if (error) rt_note_error(error);
}

// A find next that ended the search for another reason than its last entry (Fail at the
// critical error of a disk taken out, a network drive gone) has left entries unread: the
// search failed, with that reason. Returns the error for the caller's loop.
int note_find_next(uint16_t error) {
    switch (error) {
    case DOS_ERROR_NO_MORE_FILES:
    case DOS_ERROR_FILE_NOT_FOUND:
    case DOS_ERROR_PATH_NOT_FOUND:
    case LFN_UNSUPPORTED:
    case 0xFFFF:
        break;
    default:
        find_next_failed = true;
        rt_note_error(error);
    }
    return error;
}

// Whether the folder of a full path ("X:\DIR\...\pattern") is longer than the short-name
// functions take: DOS keeps at most CURRENT_DIR_CAP - 1 characters after "X:\" (the
// room of 21/47), and answers "path not found" for a folder below that depth, whether it
// is there or not (the tree has just found it).
bool folder_beyond_dos(const char* path) {
    const size_t root_length = 3;
    if (!path[0] || path[1] != ':' || path[2] != '\\') return false;
    const char* last = rt_strrchr(path, '\\');
    return static_cast<size_t>(last - path) > root_length + CURRENT_DIR_CAP - 1;
}

// A short search that DOS refused with "path not found" for such a folder is one DOS
// could not make: a failure with that reason, not a folder that holds nothing.
void note_short_find_first(const char* path, uint16_t error) {
    note_find_first(error);
    if (error != DOS_ERROR_PATH_NOT_FOUND || !folder_beyond_dos(path)) return;
    find_first_too_long = true;
    rt_note_path_too_long();
}

}  // namespace

uint16_t dos_version(void) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_VERSION << 8));
    dos_call(regs);
    uint8_t major = low(regs.ax);
    uint8_t minor = high(regs.ax);
    if (major == 0) major = 1;   // DOS 1.x leaves AL 0
    return make_word(major, minor);
}

int short_find_first(const char* path, uint8_t mask, find_record* record) {
    char room[PATH_CAP];
    use_search_dta();
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_FIND_FIRST << 8));
    regs.cx = mask;
    regs.dx = near_offset(path_for_dos(path, room));
    if (!dos_call(regs)) {
        uint16_t error = regs.ax ? regs.ax : 0xFFFF;
        note_short_find_first(path, error);
        return error;
    }
    note_find_first(0);
    record_from_dta(search_dta, record);
    return 0;
}

// The search goes on from the state in its record: other searches may have used the
// transfer area since.
int short_find_next(find_record* record) {
    rt_memcpy(search_dta + DTA_STATE, record->reserved, FIND_STATE_BYTES);
    use_search_dta();
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_FIND_NEXT << 8));
    if (!dos_call(regs)) return note_find_next(regs.ax ? regs.ax : 0xFFFF);
    record_from_dta(search_dta, record);
    return 0;
}

uint16_t lfn_find_first(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    uint8_t lfn_raw[LFN_BYTES];
    char room[PATH_CAP];
    use_search_dta();   // before the first short search, DOS's would be the command tail
    dos_regs regs = dos_regs_for(DOS_LFN_FIND_FIRST);
    regs.cx = make_word(required, allowed);
    regs.si = LFN_DOS_STAMPS;
    regs.dx = near_offset(path_for_dos(path, room));
    regs.di = near_offset(lfn_raw);
    if (!lfn_call(regs)) {
        note_find_first(regs.ax ? regs.ax : 0xFFFF);
        return 0;
    }
    note_find_first(0);
    data_from_lfn(lfn_raw, data);
    return regs.ax;
}

// Files or path not found and no more files say only that nothing matched (but for a
// folder deeper than DOS reaches); the long-name call unsupported is no failure of the
// folder either. A search whose find next failed before the end failed.
uint8_t search_failure(void) {
    if (find_first_too_long || find_next_failed) return 1;
    switch (find_first_error) {
    case 0:
    case DOS_ERROR_FILE_NOT_FOUND:
    case DOS_ERROR_PATH_NOT_FOUND:
    case DOS_ERROR_NO_MORE_FILES:
    case LFN_UNSUPPORTED:
        return 0;
    default:
        return 1;
    }
}

int lfn_find_next(uint16_t handle, lfn_find_data* data) {
    uint8_t lfn_raw[LFN_BYTES];
    dos_regs regs = dos_regs_for(DOS_LFN_FIND_NEXT);
    regs.bx = handle;
    regs.si = LFN_DOS_STAMPS;
    regs.di = near_offset(lfn_raw);
    if (!lfn_call(regs)) return note_find_next(regs.ax ? regs.ax : 0xFFFF);
    data_from_lfn(lfn_raw, data);
    return 0;
}

void lfn_find_close(uint16_t handle) {
    dos_regs regs = dos_regs_for(DOS_LFN_FIND_CLOSE);
    regs.bx = handle;
    lfn_call(regs);
}

int lfn_full_path(const char* source, char* dest) {
    char result[LFN_PATH_BYTES];   // DOS may write 261 bytes; dest holds PATH_CAP
    char room[PATH_CAP];
    dos_regs regs = dos_regs_for(DOS_LFN_FULL_PATH);
    regs.cx = LFN_FULL_PATH_LONG;
    regs.si = near_offset(path_for_dos(source, room));
    regs.di = near_offset(result);
    if (!lfn_call(regs)) return regs.ax ? regs.ax : 0xFFFF;
    result[LFN_PATH_BYTES - 1] = 0;
    if (rt_strlcpy(dest, result, PATH_CAP) >= PATH_CAP) return DOS_ERROR_PATH_TOO_LONG;
    return 0;
}

int lfn_volume_info(const char* root, char* fs_name) {
    char room[PATH_CAP];
    char name[FS_NAME_CAP];
    name[0] = 0;
    dos_regs regs = dos_regs_for(DOS_LFN_VOLUME_INFO);
    regs.cx = FS_NAME_CAP;
    regs.dx = near_offset(path_for_dos(root, room));
    regs.di = near_offset(name);
    bool answered = lfn_call(regs);
    name[FS_NAME_CAP - 1] = 0;
    rt_strlcpy(fs_name, name, FS_NAME_CAP);
    if (!answered) return regs.ax ? regs.ax : 0xFFFF;
    return (regs.bx & VOLUME_HAS_LFN) ? 0 : -1;
}

int ext_free_space(const char* root, ext_free_space_record* record) {
    if (os_version < 0x0700) return os_version;
    uint8_t ext_raw[EXT_BYTES];
    char room[PATH_CAP];
    rt_memset(ext_raw, 0, sizeof ext_raw);
    dos_regs regs = dos_regs_for(DOS_EXT_FREE_SPACE);
    regs.cx = EXT_BYTES;
    regs.dx = near_offset(path_for_dos(root, room));
    regs.di = near_offset(ext_raw);
    regs.flags = FLAG_CARRY;   // some versions return without touching the carry flag
    if (!dos_call(regs)) return regs.ax ? regs.ax : 0xFFFF;
    if (get16(ext_raw + EXT_SIZE) == 0) return 0xFFFF;   // the call did not fill the record
    record->sectors_per_cluster = get32(ext_raw + EXT_SECTORS_PER_CLUSTER);
    record->bytes_per_sector = get32(ext_raw + EXT_BYTES_PER_SECTOR);
    record->available_units = get32(ext_raw + EXT_AVAILABLE);
    record->total_units = get32(ext_raw + EXT_TOTAL);
    return 0;
}

int disk_free(uint8_t drive, disk_free_record* record) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_FREE_SPACE << 8));
    regs.dx = drive;
    dos_call(regs);
    if (regs.ax == DRIVE_INVALID) return 1;
    record->sectors_per_cluster = regs.ax;
    record->available_clusters = regs.bx;
    record->bytes_per_sector = regs.cx;
    record->total_clusters = regs.dx;
    return 0;
}

uint8_t current_drive(void) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_CURRENT_DRIVE << 8));
    dos_call(regs);
    return static_cast<uint8_t>(low(regs.ax) + 1);
}

// ---------------------------------------------------------------------------------
// The full-path routine: drive from the path or 21/19, the drive's current directory
// from 21/47 for a relative path, "." and ".." resolved, '/' taken as '\'. The path
// need not exist; an invalid drive or a result that does not fit gives no result.

namespace {

// The current directory of drive (1 = A) as "X:\DIR\SUB" into dest; false for an
// invalid drive.
bool drive_directory(uint8_t drive, char* dest, size_t cap) {
    char dir[CURRENT_DIR_CAP];
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_CURRENT_DIR << 8));
    regs.dx = drive;
    regs.si = near_offset(dir);
    if (!dos_call(regs)) return false;
    dir[CURRENT_DIR_CAP - 1] = 0;
    char head[4] = {static_cast<char>('A' + drive - 1), ':', '\\', 0};
    rt_strlcpy(dest, head, cap);
    return rt_strlcat(dest, dir, cap) < cap;
}

// Appends one component to the absolute path in dest ("X:\..." ), resolving "." and
// "..": ".." above the root stays at the root.
bool append_component(char* dest, const char* part, size_t n, size_t cap) {
    if (n == 0 || (n == 1 && part[0] == '.')) return true;
    size_t used = rt_strlen(dest);
    if (n == 2 && part[0] == '.' && part[1] == '.') {
        if (used > 3) {
            char* last = rt_strrchr(dest, '\\');
            if (last - dest < 3) dest[3] = 0;
            else *last = 0;
        }
        return true;
    }
    if (used > 3) {
        if (used + 1 >= cap) return false;
        dest[used++] = '\\';
    }
    if (used + n >= cap) return false;
    rt_memcpy(dest + used, part, n);
    dest[used + n] = 0;
    return true;
}

}  // namespace

int full_path(const char* path, char* dest) {
    char work[PATH_CAP];
    const char* rest = path;
    uint8_t drive;
    if (path[0] && path[1] == ':') {
        drive = static_cast<uint8_t>(rt_toupper(path[0]) - 'A' + 1);
        if (drive < 1 || drive > 26) return 1;
        rest = path + 2;
    } else {
        drive = current_drive();
    }
    bool absolute = rest[0] == '\\' || rest[0] == '/';
    if (!drive_directory(drive, work, sizeof work)) return 1;   // also checks the drive
    if (absolute) work[3] = 0;
    for (const char* p = rest; *p;) {
        while (*p == '\\' || *p == '/') ++p;
        const char* start = p;
        while (*p && *p != '\\' && *p != '/') ++p;
        if (!append_component(work, start, static_cast<size_t>(p - start), sizeof work)) return 1;
    }
    if (rt_strlcpy(dest, work, PATH_CAP) >= PATH_CAP) return 1;
    return 0;
}

// DOS answers the per-drive questions by drive letter.
void focus_directory(const char*) {}

// DOS does the same work for every caller.
void plan_searches(uint8_t) {}
void lfn_find_stamps(uint8_t) {}

uint8_t folder_holds_files(const char*) { return 1; }
