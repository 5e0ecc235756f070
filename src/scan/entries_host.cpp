// Host entries to DOS attributes, sizes and dates.
#include "scan/entries_host.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>

#include "rt/name_escape_host.h"
#include "scan/dos_dates_host.h"

namespace {

const unsigned wanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;
// Leaves out the times, so an entry read with this mask has no dates to rely on.
const unsigned sized = STATX_TYPE | STATX_MODE | STATX_SIZE;
// Read-ahead workers read entries too: the one flag they share is atomic.
std::atomic<bool> statx_missing{false};
uint8_t stamps_asked = STAMP_ALL;   // the stamps lfn_find_stamps asked for

// The result points into name and lives as long as it does.
const char* base_name(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// Starts with exactly one kind bit, then adds flags: a folder ".git" with mode 0555 gives 0x10 +
// 0x01 + 0x02 = 0x13.
uint8_t attributes_of(unsigned mode, const char* name) {
    uint8_t attr;
    if (S_ISDIR(mode)) {
        attr = ATTR_DIRECTORY;
    } else if (S_ISREG(mode) || S_ISLNK(mode)) {
        attr = ATTR_ARCHIVE;
    } else {
        attr = ATTR_SYSTEM;
    }
    // Looks at the owner's write bit alone, not at whether this process may write. Links are left
    // out because their own mode says nothing about access.
    if (!S_ISLNK(mode) && !(mode & S_IWUSR)) attr |= ATTR_READ_ONLY;
    if (name[0] == '.' && !is_dot_entry(name)) attr |= ATTR_HIDDEN;
    return attr;
}

// label: the name the attributes are made for (the entry's own name unless it is "").
bool read_with_fstatat(int dir_fd, const char* name, const char* label, int flags, host_entry* entry) {
    struct stat st;
    if (fstatat(dir_fd, name, &st, flags) != 0) return false;
    entry->attr = attributes_of(st.st_mode, label);
    // The host's size for a directory is that of its own storage, which DOS reports as 0.
    entry->size = S_ISDIR(st.st_mode) ? 0 : static_cast<file_size_t>(st.st_size);
    entry->modified = st.st_mtim.tv_sec;
    entry->accessed = st.st_atim.tv_sec;
    // struct stat has no birth time, so creation falls back to the modification time.
    entry->created = st.st_mtim.tv_sec;
    entry->is_link = S_ISLNK(st.st_mode);
    entry->is_folder = S_ISDIR(st.st_mode);
    return true;
}

bool read_entry(int dir_fd, const char* name, const char* label, int flags, unsigned mask, host_entry* entry) {
    // Relaxed order is enough: the flag only goes from false to true and guards no other data. A
    // thread that sees it late just makes one more failing statx call.
    if (statx_missing.load(std::memory_order_relaxed)) return read_with_fstatat(dir_fd, name, label, flags, entry);
    struct statx sx;
    // AT_STATX_DONT_SYNC lets a network file system answer from cached attributes instead of
    // asking its server for each entry.
    if (statx(dir_fd, name, flags | AT_STATX_DONT_SYNC, mask, &sx) != 0) {
        // ENOSYS means that the system lacks the call, so it is remembered for all later reads.
        // Any other error concerns this entry alone and is reported as a failure.
        if (errno != ENOSYS) return false;
        statx_missing.store(true, std::memory_order_relaxed);
        return read_with_fstatat(dir_fd, name, label, flags, entry);
    }
    entry->attr = attributes_of(sx.stx_mode, label);
    entry->size = S_ISDIR(sx.stx_mode) ? 0 : static_cast<file_size_t>(sx.stx_size);
    entry->modified = sx.stx_mtime.tv_sec;
    entry->accessed = sx.stx_atime.tv_sec;
    // Asking for the birth time doesn't guarantee it; stx_mask tells which fields were really
    // filled.
    entry->created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
    entry->is_link = S_ISLNK(sx.stx_mode);
    entry->is_folder = S_ISDIR(sx.stx_mode);
    return true;
}

}  // namespace

bool read_host_entry(int dir_fd, const char* name, host_entry* entry) {
    // name may be a path here, so the hidden bit is judged by its last part: "/home/.cache" is
    // hidden, "/.cache/x" is not.
    return read_entry(dir_fd, name, base_name(name), AT_SYMLINK_NOFOLLOW, wanted, entry);
}

bool read_listed_host_entry(int dir_fd, const char* name, host_entry* entry) {
    // A listed name has no slash, so the search for its last part is saved.
    return read_entry(dir_fd, name, name, AT_SYMLINK_NOFOLLOW, wanted, entry);
}

// An entry of every tree walk's folder: statx alone, on a small frame (without statx the
// general reading does it).
bool read_sized_entry(int dir_fd, const char* name, host_entry* entry) {
    if (statx_missing.load(std::memory_order_relaxed)) return read_entry(dir_fd, name, name, AT_SYMLINK_NOFOLLOW, sized, entry);
    struct statx sx;
    if (statx(dir_fd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, sized, &sx) != 0) {
        // On ENOSYS, read_entry repeats the call, sees the same error, sets statx_missing and
        // falls back to fstatat. Other errors end here as false.
        return errno == ENOSYS && read_entry(dir_fd, name, name, AT_SYMLINK_NOFOLLOW, sized, entry);
    }
    entry->attr = attributes_of(sx.stx_mode, name);
    entry->size = S_ISDIR(sx.stx_mode) ? 0 : static_cast<file_size_t>(sx.stx_size);
    entry->modified = entry->accessed = entry->created = sx.stx_mtime.tv_sec;
    entry->is_link = S_ISLNK(sx.stx_mode);
    entry->is_folder = S_ISDIR(sx.stx_mode);
    return true;
}

bool read_followed_entry(const char* path, host_entry* entry) {
    // Flags of 0 make the system follow links, so kind and size are the target's. The hidden bit
    // still comes from the link's name: ".cfg" leading to a writable folder gives 0x12.
    return read_entry(AT_FDCWD, path, base_name(path), 0, wanted, entry);
}

bool read_open_folder(int dir_fd, host_entry* entry) {
    // With AT_EMPTY_PATH the empty name stands for dir_fd itself. The label "." keeps the hidden
    // bit off, even for a folder whose real name starts with a dot.
    return read_entry(dir_fd, "", ".", AT_EMPTY_PATH, wanted, entry);
}

void listed_folder_entry(const char* name, host_entry* entry) {
    // The mode is made up: the owner's write bit is there only to keep the read-only attribute
    // from being set on a folder whose mode is unknown.
    entry->attr = attributes_of(S_IFDIR | S_IWUSR, name);
    entry->size = 0;
    entry->modified = entry->accessed = entry->created = 0;
    entry->is_link = false;
    entry->is_folder = true;
}

bool short_mask_allows(uint8_t attr, uint8_t mask) {
    const uint8_t guarded = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY;
    // Any guarded bit that the mask lacks rules the entry out: a hidden directory (0x12) with mask
    // 0x10 leaves 0x02 and is refused.
    return (attr & guarded & ~mask) == 0;
}

bool long_mask_allows(uint8_t attr, uint8_t required, uint8_t allowed) {
    const uint8_t guarded = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY | ATTR_VOLUME;
    // The two masks are independent, so a guarded bit that is required must be allowed as well:
    // required 0x10 with allowed 0 finds nothing. Read-only and archive bits matter only when
    // required.
    return (attr & required) == required && (attr & guarded & ~allowed) == 0;
}

void fill_find_record(const host_entry& entry, const char* short_name, find_record* record) {
    dos_stamp written = dos_stamp_of(entry.modified);
    record->attr = entry.attr;
    record->time = written.time;
    record->date = written.date;
    record->size = entry.size;
    std::strncpy(record->name, short_name, SHORT_NAME_CAP - 1);
    // strncpy writes no ending zero when the name fills the space, so it is set here.
    record->name[SHORT_NAME_CAP - 1] = 0;
}

namespace {

// A stamp not asked for is a copy of one that was (or of none): converting a time to a
// local date is the costly part of an entry.
void fill_stamps(const host_entry& entry, lfn_find_data* data) {
    dos_stamp none = {0, 0};
    // If the write stamp isn't asked for it is zero, and the other unasked stamps copy that zero.
    data->last_write = stamps_asked & STAMP_LAST_WRITE ? dos_stamp_of(entry.modified) : none;
    // Equal times alone are not enough: last_write must really have been converted, or a requested
    // access stamp would come out as zero. When all three times agree, one conversion serves all.
    bool access_is_write = entry.accessed == entry.modified && (stamps_asked & STAMP_LAST_WRITE);
    data->last_access = !(stamps_asked & STAMP_LAST_ACCESS) ? data->last_write
                        : access_is_write                 ? data->last_write
                                                          : dos_stamp_of(entry.accessed);
    bool creation_is_write = entry.created == entry.modified && (stamps_asked & STAMP_LAST_WRITE);
    data->creation = !(stamps_asked & STAMP_CREATION) ? data->last_write
                     : creation_is_write              ? data->last_write
                                                      : dos_stamp_of(entry.created);
}

}  // namespace

// The choice stays in force for every later fill_find_data until the next call; fill_find_record
// and fill_walk_data don't look at it.
void lfn_find_stamps(uint8_t stamps) { stamps_asked = stamps; }

void fill_find_data(const host_entry& entry, const char* raw_name, lfn_find_data* data) {
    data->attributes = entry.attr;
    fill_stamps(entry, data);
    // Widened to 64 bits first, so that the shift by 32 is defined whatever the width of
    // file_size_t. A size of 5368709120 splits into high 1 and low 1073741824.
    uint64_t size = entry.size;
    data->size_high = static_cast<uint32_t>(size >> 32);
    data->size_low = static_cast<uint32_t>(size);
    escape_name(raw_name, data->name, sizeof data->name);
}

// The three stamps in data are left untouched, so they may be stale from an earlier use.
void fill_walk_data(const host_entry& entry, const char* raw_name, lfn_find_data* data) {
    data->attributes = entry.attr;
    uint64_t size = entry.size;
    data->size_high = static_cast<uint32_t>(size >> 32);
    data->size_low = static_cast<uint32_t>(size);
    // Only a directory's name is filled in; clearing a file's keeps an older name in a reused
    // record from showing. The copy for dot entries takes 2 bytes for "." and 3 for "..", ending
    // zero included.
    if (!(entry.attr & ATTR_DIRECTORY)) data->name[0] = 0;
    else if (is_dot_entry(raw_name)) std::memcpy(data->name, raw_name, raw_name[1] ? 3 : 2);   // nothing to escape
    else escape_name(raw_name, data->name, sizeof data->name);
}
