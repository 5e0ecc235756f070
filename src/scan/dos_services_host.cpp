// The DOS file services on the host: searches, full paths and volume answers over the
// POSIX file system seen through drive letters (drive_table_host.h, host_paths_host.h).
//
// Searches: a pattern without wildcards is one direct look-up; a pattern with wildcards
// holds one open directory for the whole search. The long-name search reads it as it
// goes (getdents64 blocks on the search's one descriptor, one statx per entry relative to
// it, nothing kept; "." is the open directory itself); the short-name search walks
// the directory's alias table (short_names_host.h), which needs every name once. DOS
// reports "." and ".." first in every directory but a root, so the searches give them
// first and skip the host's own. Long-name handles are small numbers, one slot each,
// freed by lfn_find_close. A short-name search has no close: it keeps its slot in the
// record's reserved bytes and frees it when it ends; a record used for a new search ends
// its old one, and when too many are open the oldest is ended.
//
// The volume label is found only by the short-name search with the mask 0x08 alone, as an
// 8.3 name; the long-name search never reports one. The per-drive questions (label, long
// names, cluster size, space) are answered for the file system holding the directory
// named by focus_directory when they are about its drive, else for the drive's root.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"
#include "scan/entries_host.h"
#include "scan/host_paths_host.h"
#include "scan/short_names_host.h"
#include "scan/wildcards_host.h"

uint16_t os_version = 0x070A;

namespace {

// DOS error codes the services return.
enum : int {
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_INVALID_DRIVE = 15,
    DOS_NO_MORE_FILES = 18,
};

enum : uint16_t { NO_SLOT = 0xFFFF };
enum { SHORT_SEARCH_LIMIT = 256, SEARCH_SLOT_LIMIT = 4096 };
const uint8_t record_magic[4] = {'Z', 'v', 'S', 'h'};

struct host_search {
    bool     used = false;
    bool     is_short = false;
    uint32_t serial = 0;                        // which search holds the slot
    int      dir_fd = -1;                       // the open directory
    bool     reading = false;                   // long searches: entries still to read
    std::unique_ptr<char[]> block;              // long searches: entries read, not yet taken
    size_t   block_at = 0, block_end = 0;
    std::shared_ptr<const alias_table> table;   // short searches: the names and aliases
    size_t   next_index = 0;                    // short searches: next name of the table
    std::string pattern;                        // long searches: raw pattern
    bool     match_all = false;                 // the pattern matches every name
    char     form[FCB_NAME_BYTES] = {};         // short searches: 11-character pattern
    uint8_t  mask = 0;                          // short: attribute mask
    uint8_t  required = 0;                      // long: required and allowed attributes
    uint8_t  allowed = 0;
    int      dots_left = 0;                     // "." and ".." still to report (2, 1, 0)
    const find_record* owner = nullptr;         // short searches: the record it fills
};

std::vector<host_search> searches;
// The block of the last long search that ended, for the next one (a tree walk reads one
// folder after another).
std::unique_ptr<char[]> spare_block;

void give_back_block(host_search& search) {
    if (search.block && !spare_block) spare_block = std::move(search.block);
    search.block.reset();
}
uint32_t search_serial = 0;

// The directory named by focus_directory, resolved when first asked about.
struct focus_state {
    std::string text;            // the DOS path as given
    bool        resolved = false;
    char        letter = 0;      // its drive
    std::string folder;          // host folder of the nearest existing directory
} focus;

// The entry of the path looked at last. Qualifying one specification asks about the same
// path three times in a row (the folder to focus on, the long full path, the look-up), and
// a shell-expanded list brings thousands of them: the focus and the full path keep their
// answer for the look-up that follows, which takes it and ends it. A look-up never keeps
// one, so two look-ups of a path always ask the host twice.
struct recent_lookup {
    std::string path;           // host path
    bool        found = false;  // it exists
    int         error = 0;      // errno when it does not
    host_entry  entry = {};
    int         uses_left = 0;
} recent;

enum { RECENT_USES = 2 };

// host_name, when given, names the same entry as path for the host (see
// working_directory_name) and is the one looked up.
bool entry_at(const std::string& path, host_entry* entry, bool keep, const char* host_name = nullptr) {
    const char* asked = host_name ? host_name : path.c_str();
    if (recent.uses_left > 0 && recent.path == path) {
        recent.uses_left = keep ? recent.uses_left - 1 : 0;
        if (recent.found) *entry = recent.entry;
        errno = recent.error;
        return recent.found;
    }
    if (!keep) {
        recent.uses_left = 0;
        return read_host_entry(AT_FDCWD, asked, entry);
    }
    recent.path = path;
    recent.found = read_host_entry(AT_FDCWD, asked, &recent.entry);
    recent.error = recent.found ? 0 : errno;
    recent.uses_left = RECENT_USES;
    if (recent.found) *entry = recent.entry;
    return recent.found;
}

void end_search(host_search& search) {
    if (search.dir_fd >= 0) close(search.dir_fd);
    give_back_block(search);
    search = host_search();
}

size_t take_slot(bool is_short) {
    size_t live_short = 0, oldest = NO_SLOT;
    for (size_t i = 0; i < searches.size(); ++i) {
        if (!searches[i].used || !searches[i].is_short) continue;
        ++live_short;
        if (oldest == NO_SLOT || searches[i].serial < searches[oldest].serial) oldest = i;
    }
    if (is_short && live_short >= SHORT_SEARCH_LIMIT) end_search(searches[oldest]);
    for (size_t i = 0; i < searches.size(); ++i) {
        if (!searches[i].used) return i;
    }
    if (searches.size() >= SEARCH_SLOT_LIMIT) return NO_SLOT;
    searches.emplace_back();
    return searches.size() - 1;
}

void mark_record(find_record* record, uint16_t slot, uint32_t serial) {
    std::memcpy(record->reserved, record_magic, sizeof record_magic);
    std::memcpy(record->reserved + 4, &slot, sizeof slot);
    std::memcpy(record->reserved + 6, &serial, sizeof serial);
}

// The live short search a record belongs to, or null.
host_search* record_search(const find_record* record) {
    if (std::memcmp(record->reserved, record_magic, sizeof record_magic) != 0) return nullptr;
    uint16_t slot;
    uint32_t serial;
    std::memcpy(&slot, record->reserved + 4, sizeof slot);
    std::memcpy(&serial, record->reserved + 6, sizeof serial);
    if (slot >= searches.size()) return nullptr;
    host_search& search = searches[slot];
    if (!search.used || !search.is_short || search.serial != serial) return nullptr;
    return &search;
}

// A search path split into the folder it searches and its last part, the pattern.
struct search_target {
    dos_location location;
    size_t       folder_parts = 0;   // parts that name the folder
    std::string  folder;        // host folder, first as written, then as resolved
    bool         settled = false;    // folder resolved part by part
    std::string  pattern;       // raw last part
    bool         at_root = false;
};

// Resolves the folder part by part (case, aliases) once the path as written failed.
bool settle_folder(search_target* target) {
    if (target->settled) return false;
    target->settled = true;
    return resolve_host_folder(target->location, target->folder_parts, &target->folder, nullptr);
}

bool locate_search(const char* path, search_target* target) {
    if (!locate_dos_path(path, &target->location)) return false;
    dos_location& location = target->location;
    if (location.parts.empty() || location.trailing_separator) return false;
    size_t folder_parts = location.parts.size() - 1;
    for (size_t i = 0; i < folder_parts; ++i) {
        if (has_wildcards(location.parts[i])) return false;
    }
    target->folder_parts = folder_parts;
    target->folder = host_text(location, folder_parts);
    target->pattern = unescape_name(location.parts.back());
    target->at_root = folder_parts == 0;
    return !target->pattern.empty();
}

std::string joined(const std::string& folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + name.size() + 1);
    path = folder;
    if (path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

// The raw name and entry a direct look-up finds: the name as written, else the one equal
// regardless of case or by alias.
bool look_up(search_target& target, std::string* name, host_entry* entry) {
    if (entry_at(joined(target.folder, target.pattern), entry, false)) {
        *name = target.pattern;
        return true;
    }
    if (!settle_folder(&target)) return false;
    if (read_host_entry(AT_FDCWD, joined(target.folder, target.pattern).c_str(), entry)) {
        *name = target.pattern;
        return true;
    }
    std::string found = find_in_folder(target.folder, target.pattern);
    if (found.empty()) return false;
    *name = found;
    return read_host_entry(AT_FDCWD, joined(target.folder, found).c_str(), entry);
}

bool same_inode(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The alias of one name in a folder; the folder's table only when the name needs a tail
// or another entry spells its upper case form.
std::string alias_in_folder(const std::string& folder, const std::string& name) {
    if (name == "." || name == "..") return name;
    char alias[SHORT_NAME_CAP];
    if (alias_without_tail(name, alias)) {
        if (name == alias) return alias;
        std::string twin = joined(folder, alias);
        if (access(twin.c_str(), F_OK) != 0 || same_inode(twin, joined(folder, name))) return alias;
    }
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return alias;
    std::shared_ptr<const alias_table> table = directory_aliases(fd);
    close(fd);
    if (!table) return alias;
    const std::string* found = table->alias_of(name);
    return found ? *found : std::string(alias);
}

bool is_host_folder(const std::string& path) {
    host_entry entry;
    if (entry_at(path, &entry, true) && !entry.is_link) return entry.is_folder;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of a focused path: the path itself when it is a folder, else its parent (the
// qualification focuses on the file a specification names); parts spelled otherwise
// than on the host are resolved part by part. The last answer is kept, since thousands of
// single-file specifications of one folder come one after another.
void resolve_focus(const dos_location& location) {
    static std::string last_folder;
    size_t parts = location.parts.size();
    std::string exact = host_text(location, parts);
    if (is_host_folder(exact)) {
        focus.folder = exact;
    } else if (parts > 0 && (host_text(location, parts - 1) == last_folder ||
                             is_host_folder(host_text(location, parts - 1)))) {
        focus.folder = host_text(location, parts - 1);
    } else {
        while (!resolve_host_folder(location, parts, &focus.folder, nullptr) && parts > 0) --parts;
    }
    last_folder = focus.folder;
}

// The host folder whose volume the per-drive questions about a drive are for.
std::string volume_folder_for(const host_drive& drive) {
    if (focus.text.empty()) return std::string();
    if (!focus.resolved) {
        focus.resolved = true;
        focus.letter = 0;
        focus.folder.clear();
        dos_location location;
        if (locate_dos_path(focus.text.c_str(), &location)) {
            focus.letter = location.drive->letter;
            resolve_focus(location);
        }
    }
    return focus.letter == drive.letter ? focus.folder : std::string();
}

const host_drive* drive_of_root(const char* root) {
    if (!root || !root[0]) return find_host_drive('C');
    return find_host_drive(root[0]);
}

// A label as the label search reports it: at most 11 bytes with a dot after the eighth,
// as an 8.3 name; never cut inside a character or an escape pair.
void label_as_short_name(const std::string& raw_label, char* name) {
    std::string label;
    escape_name(raw_label, label);
    size_t length = 0;
    while (length < label.size()) {
        unsigned char c = static_cast<unsigned char>(label[length]);
        size_t step = 1;
        if (c == NAME_ESCAPE) step = 2;
        else if (c >= 0xF0) step = 4;
        else if (c >= 0xE0) step = 3;
        else if (c >= 0xC0) step = 2;
        if (length + step > 11) break;
        length += step;
    }
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i == 8) name[out++] = '.';
        name[out++] = label[i];
    }
    name[out] = 0;
}

// "." is the open directory itself; ".." is looked up.
bool read_dot_entry(int dir_fd, const char* dots, host_entry* entry) {
    return dots[1] ? read_host_entry(dir_fd, dots, entry) : read_open_folder(dir_fd, entry);
}

bool next_short(host_search& search, find_record* record) {
    host_entry entry;
    while (search.dots_left > 0) {
        const char* dots = search.dots_left == 2 ? "." : "..";
        --search.dots_left;
        if (short_name_matches(search.form, dots) && read_dot_entry(search.dir_fd, dots, &entry) &&
            short_mask_allows(entry.attr, search.mask)) {
            fill_find_record(entry, dots, record);
            return true;
        }
    }
    const alias_table& table = *search.table;
    while (search.next_index < table.names.size()) {
        size_t i = search.next_index++;
        if (!short_name_matches(search.form, table.aliases[i])) continue;
        if (!read_host_entry(search.dir_fd, table.names[i].c_str(), &entry)) continue;
        if (!short_mask_allows(entry.attr, search.mask)) continue;
        fill_find_record(entry, table.aliases[i].c_str(), record);
        return true;
    }
    return false;
}

// The next name of a long search's directory, or null at its end. The entries are read in
// blocks straight from the search's own descriptor (the statx calls take names relative
// to it and do not move its offset).
const char* next_entry_name(host_search& search) {
    enum { BLOCK_BYTES = 32768 };
    for (;;) {
        if (search.block_at < search.block_end) {
            const dirent64* found = reinterpret_cast<const dirent64*>(search.block.get() + search.block_at);
            search.block_at += found->d_reclen;
            return found->d_name;
        }
        if (!search.reading) return nullptr;
        if (!search.block) {
            if (spare_block) search.block = std::move(spare_block);
            else search.block.reset(new char[BLOCK_BYTES]);
        }
        ssize_t got = getdents64(search.dir_fd, search.block.get(), BLOCK_BYTES);
        if (got <= 0) {
            search.reading = false;
            give_back_block(search);
            return nullptr;
        }
        search.block_at = 0;
        search.block_end = static_cast<size_t>(got);
    }
}

bool next_long(host_search& search, lfn_find_data* data) {
    host_entry entry;
    while (search.dots_left > 0) {
        const char* dots = search.dots_left == 2 ? "." : "..";
        --search.dots_left;
        if (long_name_matches(search.pattern, dots) && read_dot_entry(search.dir_fd, dots, &entry) &&
            long_mask_allows(entry.attr, search.required, search.allowed)) {
            fill_find_data(entry, dots, data);
            return true;
        }
    }
    while (const char* name = next_entry_name(search)) {
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        if (!search.match_all && !long_name_matches(search.pattern, name)) continue;
        if (!read_host_entry(search.dir_fd, name, &entry)) continue;
        if (!long_mask_allows(entry.attr, search.required, search.allowed)) continue;
        fill_find_data(entry, name, data);
        return true;
    }
    return false;
}

// Opens the folder of a wildcard search into a slot; NO_SLOT when it cannot be read.
size_t open_search(search_target& target, bool is_short) {
    int fd = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && settle_folder(&target)) {
        fd = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd < 0) return NO_SLOT;
    size_t slot = take_slot(is_short);
    if (slot == NO_SLOT) {
        close(fd);
        errno = EMFILE;
        return NO_SLOT;
    }
    host_search& search = searches[slot];
    search.used = true;
    search.is_short = is_short;
    search.serial = ++search_serial;
    search.dir_fd = fd;
    search.dots_left = target.at_root ? 0 : 2;
    return slot;
}

int volume_label_search(const char* path, find_record* record) {
    dos_location location;
    if (!locate_dos_path(path, &location)) return DOS_PATH_NOT_FOUND;
    std::string label;
    if (!host_volume_label(*location.drive, volume_folder_for(*location.drive), &label) || label.empty()) {
        return DOS_NO_MORE_FILES;
    }
    std::memset(record, 0, sizeof *record);
    mark_record(record, NO_SLOT, 0);
    record->attr = ATTR_VOLUME;
    label_as_short_name(label, record->name);
    return 0;
}

}  // namespace

uint16_t dos_version(void) { return 0x070A; }

static int start_short_search(const char* path, uint8_t mask, find_record* record) {
    // A record handed to find first again ends the search it held. Its bytes are not read:
    // a new record holds whatever its memory held before; the search knows its record.
    for (host_search& old : searches) {
        if (old.used && old.is_short && old.owner == record) end_search(old);
    }
    if (mask == ATTR_VOLUME) return volume_label_search(path, record);
    search_target target;
    if (!locate_search(path, &target)) {
        errno = ENOENT;
        return DOS_PATH_NOT_FOUND;
    }
    if (!has_wildcards(target.pattern)) {
        std::string name;
        host_entry entry;
        if (!look_up(target, &name, &entry) || !short_mask_allows(entry.attr, mask)) {
            errno = ENOENT;
            return DOS_FILE_NOT_FOUND;
        }
        mark_record(record, NO_SLOT, 0);
        fill_find_record(entry, alias_in_folder(target.folder, name).c_str(), record);
        return 0;
    }
    size_t slot = open_search(target, true);
    if (slot == NO_SLOT) return DOS_PATH_NOT_FOUND;
    host_search& search = searches[slot];
    search.table = directory_aliases(search.dir_fd);
    search.mask = mask;
    short_pattern_form(target.pattern, search.form);
    if (!search.table || !next_short(search, record)) {
        end_search(search);
        errno = ENOENT;
        return DOS_NO_MORE_FILES;
    }
    mark_record(record, static_cast<uint16_t>(slot), search.serial);
    search.owner = record;
    return 0;
}

int short_find_next(find_record* record) {
    host_search* search = record_search(record);
    if (!search) return DOS_NO_MORE_FILES;
    uint8_t reserved[FIND_STATE_BYTES];
    std::memcpy(reserved, record->reserved, sizeof reserved);
    if (next_short(*search, record)) {
        std::memcpy(record->reserved, reserved, sizeof reserved);
        return 0;
    }
    end_search(*search);
    return DOS_NO_MORE_FILES;
}

static uint16_t start_long_search(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    search_target target;
    if (!locate_search(path, &target)) {
        errno = ENOENT;
        return 0;
    }
    if (!has_wildcards(target.pattern)) {
        std::string name;
        host_entry entry;
        if (!look_up(target, &name, &entry) || !long_mask_allows(entry.attr, required, allowed)) {
            errno = ENOENT;
            return 0;
        }
        size_t slot = take_slot(false);
        if (slot == NO_SLOT) return 0;
        searches[slot].used = true;
        searches[slot].serial = ++search_serial;
        fill_find_data(entry, name.c_str(), data);
        return static_cast<uint16_t>(slot + 1);
    }
    size_t slot = open_search(target, false);
    if (slot == NO_SLOT) return 0;
    host_search& search = searches[slot];
    search.pattern = target.pattern;
    search.match_all = long_pattern_matches_all(target.pattern);
    search.required = required;
    search.allowed = allowed;
    search.reading = true;
    if (!next_long(search, data)) {
        end_search(search);
        errno = ENOENT;
        return 0;
    }
    return static_cast<uint16_t>(slot + 1);
}

// A search that finds nothing notes why, for the report of a failed search.
int short_find_first(const char* path, uint8_t mask, find_record* record) {
    errno = 0;
    int result = start_short_search(path, mask, record);
    if (result != 0) rt_note_error(errno ? errno : ENOENT);
    return result;
}

uint16_t lfn_find_first(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    errno = 0;
    uint16_t handle = start_long_search(path, required, allowed, data);
    if (handle == 0) rt_note_error(errno ? errno : ENOENT);
    return handle;
}

int lfn_find_next(uint16_t handle, lfn_find_data* data) {
    if (handle == 0 || handle > searches.size() || !searches[handle - 1].used) return DOS_NO_MORE_FILES;
    host_search& search = searches[handle - 1];
    if (search.is_short || !next_long(search, data)) return DOS_NO_MORE_FILES;
    return 0;
}

void lfn_find_close(uint16_t handle) {
    if (handle == 0 || handle > searches.size()) return;
    host_search& search = searches[handle - 1];
    if (search.used && !search.is_short) end_search(search);
}

// The short form, text only (the path need not exist): a final backslash is dropped, as
// the run-time's routine does ("C:\DIR\" is "C:\DIR"), except at a root ("C:\").
int full_path(const char* path, char* dest) {
    dos_location location;
    if (!locate_dos_path(path, &location)) return DOS_INVALID_DRIVE;
    std::string text = dos_text(location, false);
    if (text.size() >= PATH_CAP) return DOS_PATH_NOT_FOUND;
    rt_strlcpy(dest, text.c_str(), PATH_CAP);
    return 0;
}

// The raw name of a DOS path that is one plain name in C:'s current directory ("x.txt",
// "C:x.txt"; no separator, no "." or ".."), where C: is the host's root: its host path is
// the working directory's path and the name, and the name alone names the same entry
// relative to the working directory, without the walk along that path. Empty otherwise.
static std::string working_directory_name(const char* path, const dos_location& location) {
    std::string_view text(path);
    if (text.size() >= 2 && text[1] == ':') text = text.substr(2);
    if (text.empty() || text == "." || text == ".." || text.find_first_of("\\/") != std::string_view::npos) {
        return std::string();
    }
    if (location.drive->letter != 'C' || location.drive->root != "/" || location.trailing_separator) {
        return std::string();
    }
    return unescape_name(text);
}

// The long form: each part that exists under another spelling (case, 8.3 alias) gets the
// host's own name; parts that do not exist stay as written. A trailing backslash stays,
// so that "C:\DIR\" followed by a pattern makes a search path.
int lfn_full_path(const char* source, char* dest) {
    dos_location location;
    if (!locate_dos_path(source, &location)) return DOS_INVALID_DRIVE;
    std::string exact = host_text(location, location.parts.size());
    std::string plain_name = working_directory_name(source, location);
    host_entry entry;
    if (!entry_at(exact, &entry, true, plain_name.empty() ? nullptr : plain_name.c_str()) &&
        (errno == ENOENT || errno == ENOTDIR)) {
        std::string folder = location.drive->root;
        for (std::string& part : location.parts) {
            std::string name = find_in_folder(folder, unescape_name(part));
            if (name.empty() || name.find('\\') != std::string::npos) break;
            part.clear();
            escape_name(name, part);
            if (folder.back() != '/') folder.push_back('/');
            folder.append(name);
        }
    }
    std::string text = dos_text(location, true);
    if (text.size() >= PATH_CAP) return DOS_PATH_NOT_FOUND;
    rt_strlcpy(dest, text.c_str(), PATH_CAP);
    return 0;
}

int lfn_volume_info(const char* root, char* fs_name) {
    if (fs_name) fs_name[0] = 0;
    const host_drive* drive = drive_of_root(root);
    if (!drive) return DOS_INVALID_DRIVE;
    std::string type = host_volume_type(*drive, volume_folder_for(*drive));
    if (fs_name) rt_strlcpy(fs_name, type.c_str(), FS_NAME_CAP);
    return type == "msdos" ? -1 : 0;
}

// 7303h: the cluster in 512-byte sectors where it is made of them, and the counts scaled
// (the cluster doubled) until they fit 32 bits.
int ext_free_space(const char* root, ext_free_space_record* record) {
    if (os_version < 0x0700) return os_version;
    const host_drive* drive = drive_of_root(root);
    if (!drive) return DOS_INVALID_DRIVE;
    host_space space;
    if (!host_volume_space(*drive, volume_folder_for(*drive), &space)) return DOS_INVALID_DRIVE;
    uint64_t cluster = space.cluster_bytes;
    uint64_t total = space.total_bytes / cluster;
    uint64_t available = space.free_bytes / cluster;
    while (total > UINT32_MAX && cluster <= UINT32_MAX / 2) {
        cluster *= 2;
        total /= 2;
        available /= 2;
    }
    if (total > UINT32_MAX) total = UINT32_MAX;
    if (available > UINT32_MAX) available = UINT32_MAX;
    uint64_t sector = (cluster % 512 == 0) ? 512 : cluster;
    record->bytes_per_sector = static_cast<uint32_t>(sector);
    record->sectors_per_cluster = static_cast<uint32_t>(cluster / sector);
    record->total_units = static_cast<uint32_t>(total);
    record->available_units = static_cast<uint32_t>(available);
    return 0;
}

// 36h: the classic answer, every figure clamped to 16 bits.
int disk_free(uint8_t drive_number, disk_free_record* record) {
    if (drive_number == 0) drive_number = current_drive();
    if (drive_number > 26) return DOS_INVALID_DRIVE;
    const host_drive* drive = find_host_drive(static_cast<char>('A' + drive_number - 1));
    if (!drive) return DOS_INVALID_DRIVE;
    host_space space;
    if (!host_volume_space(*drive, volume_folder_for(*drive), &space)) return DOS_INVALID_DRIVE;
    uint64_t cluster = space.cluster_bytes;
    uint64_t sector = (cluster % 512 == 0) ? 512 : (cluster < 0xFFFF ? cluster : 512);
    uint64_t sectors = cluster / sector;
    auto clamp = [](uint64_t value) { return static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value); };
    record->bytes_per_sector = clamp(sector);
    record->sectors_per_cluster = clamp(sectors ? sectors : 1);
    record->total_clusters = clamp(space.total_bytes / cluster);
    record->available_clusters = clamp(space.free_bytes / cluster);
    return 0;
}

uint8_t current_drive(void) { return 3; }

void focus_directory(const char* path) {
    std::string text = path ? path : "";
    if (text == focus.text) return;
    focus.text = text;
    focus.resolved = false;
}
