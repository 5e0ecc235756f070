// Finding the host's spelling of DOS path parts. The parts that name a folder as written
// are found first, from the longest such run down (one stat when only the last part is
// spelled otherwise, as when a tree walks through aliases); only the parts after them are
// looked for one by one, in their folder's alias table.
#include "scan/host_spelling_host.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "rt/name_escape_host.h"
#include "scan/alias_tables_host.h"

namespace {

enum : size_t { NO_FOLDER = static_cast<size_t>(-1) };

bool is_folder(const std::string& path, struct stat* st) {
    return stat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

// Whether the folder of the first count - 1 parts has a kept table, unchanged, that does
// not hold the last part as written: then that folder (host path and stat) is where the
// part is spelled otherwise, found with one stat instead of a failing one first (a tree
// walks through the aliases of one folder after another).
bool last_part_missing(const dos_location& location, size_t count, std::string* path, struct stat* st) {
    std::string parent = host_text(location, count - 1);
    std::shared_ptr<const alias_table> table = kept_table_at(parent, nullptr, st);
    if (!table || !S_ISDIR(st->st_mode) || table->holds(unescape_name(location.parts[count - 1]))) return false;
    *path = parent;
    return true;
}

// The number of leading parts, at most count, that name a folder as written, with that
// folder's host path and stat; NO_FOLDER when not even the drive's root is one. The host
// may be asked about the folder of all count parts by a shorter name (count_folder, relative
// to the working directory).
size_t folders_as_written(const dos_location& location, size_t count, const char* count_folder, std::string* path,
                          struct stat* st) {
    if (count > 0 && !count_folder && last_part_missing(location, count, path, st)) return count - 1;
    for (size_t parts = count;; --parts) {
        *path = host_text(location, parts);
        const char* asked = parts == count && count_folder ? count_folder : path->c_str();
        if (stat(asked, st) == 0 && S_ISDIR(st->st_mode)) return parts;
        if (parts == 0) return NO_FOLDER;
    }
}

// Whether names[i] of a folder's table is a folder: the kind the directory gave, else a
// stat (a link to a folder counts).
bool names_folder(const std::string& folder, const alias_table& table, size_t i) {
    unsigned char kind = table.kinds[i];
    if (kind == DT_DIR) return true;
    if (kind != DT_LNK && kind != DT_UNKNOWN) return false;
    struct stat st;
    return is_folder(joined(folder, table.names[i]), &st);
}

// Spells the parts [0, count) of a location, the first `through` of them as folders, from
// the longest run of at most `longest` (<= through) parts that names a folder as written
// (longest_folder: a shorter host name of that folder, or null): *written receives the
// length of that run, spelled the raw host names of the parts found after it, path the
// host path they make. With last_missing the caller knows that a last part after folders
// found as written is missing as written. False when not even the drive's root is a folder.
bool spell_parts(const dos_location& location, size_t count, size_t through, size_t longest,
                 const char* longest_folder, bool last_missing, size_t* written, std::vector<std::string>* spelled,
                 std::string* path) {
    struct stat st;
    size_t done = folders_as_written(location, longest, longest_folder, path, &st);
    if (done == NO_FOLDER) return false;
    *written = done;
    for (size_t i = done; i < count; ++i) {
        std::string raw = unescape_name(location.parts[i]);
        bool goes_through = i < through;
        bool missing = i == done && (goes_through || last_missing);
        std::string name = spell_part({*path, i == done ? &st : nullptr, raw, goes_through, missing});
        if (name.empty() || name.find('\\') != std::string::npos) break;
        *path = joined(*path, name);
        spelled->push_back(name);
    }
    return true;
}

}  // namespace

std::string spell_part(const part_question& q) {
    if (!q.written_missing) {
        struct stat st;
        std::string path = joined(q.folder, q.raw);
        if (q.want_folder ? is_folder(path, &st) : lstat(path.c_str(), &st) == 0) return q.raw;
    }
    struct stat own;
    if (!q.folder_stat && stat(q.folder.c_str(), &own) != 0) return std::string();
    std::shared_ptr<const alias_table> table = folder_aliases(q.folder, q.folder_stat ? *q.folder_stat : own);
    if (!table) return std::string();
    if (!q.want_folder) {
        size_t first = table->first_case_variant(q.raw);
        if (first != folded_index::NO_MATCH) return table->names[first];
    } else {
        for (size_t i : table->case_variants(q.raw)) {
            if (names_folder(q.folder, *table, i)) return table->names[i];
        }
    }
    size_t owner = table->alias_owner(q.raw);
    if (owner != NO_ALIAS_OWNER && (!q.want_folder || names_folder(q.folder, *table, owner))) {
        return table->names[owner];
    }
    return std::string();
}

namespace {

// The last folder found spelled otherwise than written, for the next question about the
// same path (the tree asks whether a folder may hold files, then searches it): one use.
struct kept_folder {
    const host_drive*        drive = nullptr;
    std::vector<std::string> parts;   // as written
    std::string              folder;  // host path
} kept;

void keep_folder(const dos_location& location, size_t part_count, const std::string& folder) {
    kept.drive = location.drive;
    kept.parts.assign(location.parts.begin(), location.parts.begin() + static_cast<long>(part_count));
    kept.folder = folder;
}

bool take_kept_folder(const dos_location& location, size_t part_count, std::string* folder) {
    bool same = kept.drive == location.drive && kept.parts.size() == part_count &&
                std::equal(kept.parts.begin(), kept.parts.end(), location.parts.begin());
    if (same) *folder = kept.folder;
    kept.drive = nullptr;
    return same;
}

bool resolve_folder(const dos_location& location, size_t part_count, size_t longest, std::string* folder,
                    std::vector<std::string>* resolved) {
    size_t written = 0;
    std::vector<std::string> spelled;
    std::string path;
    if (!resolved && take_kept_folder(location, part_count, folder)) return true;
    if (part_count == 0) {
        path = location.drive->root;   // a drive's root is its folder
    } else if (!spell_parts(location, part_count, part_count, longest, nullptr, false, &written, &spelled, &path) ||
               written + spelled.size() != part_count) {
        return false;
    }
    *folder = path;
    if (!spelled.empty()) keep_folder(location, part_count, path);
    if (resolved) {
        resolved->assign(location.parts.begin(), location.parts.begin() + static_cast<long>(written));
        for (const std::string& name : spelled) {
            resolved->emplace_back();
            escape_name(name, resolved->back());
        }
    }
    return true;
}

}  // namespace

bool resolve_host_folder(const dos_location& location, size_t part_count, std::string* folder,
                         std::vector<std::string>* resolved) {
    return resolve_folder(location, part_count, part_count, folder, resolved);
}

bool resolve_missing_folder(const dos_location& location, size_t part_count, std::string* folder) {
    return resolve_folder(location, part_count, part_count - (part_count > 0), folder, nullptr);
}

bool take_resolved_folder(const dos_location& location, size_t part_count, std::string* folder) {
    return take_kept_folder(location, part_count, folder);
}

void respell_missing_path(dos_location* location, const char* folder) {
    size_t count = location->parts.size();
    size_t through = location->trailing_separator ? count : count - (count > 0);
    size_t written = 0;
    std::vector<std::string> spelled;
    std::string path;
    if (!spell_parts(*location, count, through, through, folder, true, &written, &spelled, &path)) return;
    for (size_t i = 0; i < spelled.size(); ++i) {
        std::string& part = location->parts[written + i];
        part.clear();
        escape_name(spelled[i], part);
    }
}
