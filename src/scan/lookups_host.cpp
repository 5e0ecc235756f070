#include "scan/lookups_host.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "rt/name_escape_host.h"
#include "scan/alias_tables_host.h"
#include "scan/short_names_host.h"
#include "scan/wildcards_host.h"

namespace {

// The entry of the path looked at last. Qualifying one specification asks about the same
// path three times in a row (the folder to focus on, the long full path, the look-up), and
// a shell-expanded list brings thousands of them: the focus and the full path keep their
// answer for the look-up that follows, which takes it and ends it. A look-up never keeps
// one, so two look-ups of a path always ask the host twice.
struct recent_lookup {
    std::string path;           // host path
    std::string dos_path;       // the long full path given for it, when one was
    bool        found = false;  // it exists
    int         error = 0;      // errno when it does not
    host_entry  entry = {};
    int         uses_left = 0;
} recent;

enum { RECENT_USES = 2 };

// A link found by a look-up becomes the folder it leads to; a link to anything else, or
// to nothing, stays the link.
void follow_folder_link(const std::string& path, host_entry* entry) {
    host_entry followed;
    if (entry->is_link && read_followed_entry(path.c_str(), &followed) && followed.is_folder) *entry = followed;
}

// The stat of the target's folder, asked once; null when it is no folder.
const struct stat* folder_stat(search_target& target) {
    if (!target.folder_checked) {
        target.folder_checked = true;
        target.folder_is_folder = stat(target.folder.c_str(), &target.folder_stat) == 0 &&
                                  S_ISDIR(target.folder_stat.st_mode);
    }
    return target.folder_is_folder ? &target.folder_stat : nullptr;
}

}  // namespace

bool entry_at(const std::string& path, host_entry* entry, bool keep, const char* host_name) {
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
    recent.dos_path.clear();
    recent.found = read_host_entry(AT_FDCWD, asked, &recent.entry);
    recent.error = recent.found ? 0 : errno;
    recent.uses_left = RECENT_USES;
    if (recent.found) *entry = recent.entry;
    return recent.found;
}

void name_kept_entry(const std::string& path, const std::string& dos_path) {
    if (recent.uses_left > 0 && recent.path == path) recent.dos_path = dos_path;
}

bool take_kept_entry(const char* dos_path, std::string* name, host_entry* entry) {
    if (recent.uses_left == 0 || !recent.found || recent.dos_path.empty() || recent.dos_path != dos_path) return false;
    size_t cut = recent.dos_path.find_last_of('\\');
    std::string_view last = std::string_view(recent.dos_path).substr(cut + 1);
    // A path that ends in a backslash names a folder to search in, no entry: its search
    // finds nothing, as one that is not kept.
    if (last.empty() || has_wildcards(last)) return false;
    recent.uses_left = 0;
    *name = unescape_name(last);
    *entry = recent.entry;
    follow_folder_link(recent.path, entry);
    return true;
}

bool settle_folder(search_target* target) {
    if (target->settled) return false;
    target->settled = true;
    target->folder_checked = false;
    return resolve_missing_folder(target->location, target->folder_parts, &target->folder);
}

void recall_settled_folder(search_target* target) {
    std::string folder;
    if (target->settled || !take_resolved_folder(target->location, target->folder_parts, &folder)) return;
    target->folder = folder;
    target->settled = true;
    target->folder_checked = false;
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

int open_target_folder(search_target& target) {
    recall_settled_folder(&target);
    int fd = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && settle_folder(&target)) {
        fd = open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return fd;
}

namespace {

// Whether the target's folder, as written, has a kept table that does not hold the name as
// written: then the name is spelled there without a failing look-up first, with the one stat
// of the folder that its table (and a short name's alias) wants anyway.
bool kept_table_lacks(search_target& target) {
    struct stat st;
    std::shared_ptr<const alias_table> kept = kept_table_at(target.folder, nullptr, &st);
    if (!kept) return false;
    target.folder_stat = st;
    target.folder_checked = true;
    target.folder_is_folder = S_ISDIR(st.st_mode);
    return !kept->holds(target.pattern);
}

// The name as written, else the one equal regardless of case or by alias, in the folder
// as written, else in its host spelling.
bool find_entry(search_target& target, std::string* name, host_entry* entry) {
    if (!kept_table_lacks(target) && entry_at(joined(target.folder, target.pattern), entry, false)) {
        *name = target.pattern;
        return true;
    }
    if (!folder_stat(target)) {
        if (!settle_folder(&target)) return false;
        if (read_host_entry(AT_FDCWD, joined(target.folder, target.pattern).c_str(), entry)) {
            *name = target.pattern;
            return true;
        }
        if (!folder_stat(target)) return false;
    }
    std::string found = spell_part({target.folder, folder_stat(target), target.pattern, false, true});
    if (found.empty()) return false;
    *name = found;
    return read_host_entry(AT_FDCWD, joined(target.folder, found).c_str(), entry);
}


}  // namespace

bool look_up(search_target& target, std::string* name, host_entry* entry) {
    if (!find_entry(target, name, entry)) return false;
    follow_folder_link(joined(target.folder, *name), entry);
    return true;
}

// An 8.3 name keeps its own form in upper case unless a name that differs from it only in
// case comes before it in byte order (never when it is in upper case itself); every other
// name's alias depends on the other names of its folder, whose table (kept while the
// folder does not change) says it.
std::string alias_in_folder(search_target& target, const std::string& name) {
    if (name == "." || name == "..") return name;
    char alias[SHORT_NAME_CAP];
    bool fits = alias_without_tail(name, alias);
    if (fits && name == alias) return alias;
    const struct stat* st = folder_stat(target);
    if (!st) return alias;
    std::shared_ptr<const alias_table> table = folder_aliases(target.folder, *st);
    if (!table) return alias;
    if (fits) {
        size_t first = table->first_case_variant(name);
        if (first != folded_index::NO_MATCH && table->names[first] == name) return alias;
    }
    const std::string* found = table->alias_of(name);
    return found ? *found : std::string(alias);
}

bool is_host_folder(const std::string& path) {
    host_entry entry;
    if (entry_at(path, &entry, true) && !entry.is_link) return entry.is_folder;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
