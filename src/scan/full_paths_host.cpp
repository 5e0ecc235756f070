// The full-path services on the host: the short form from the text alone, and the long
// form with each existing part in the host's own spelling.
#include <errno.h>
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "scan/dos_errors_host.h"
#include "scan/alias_tables_host.h"
#include "scan/dos_services.h"
#include "scan/host_paths_host.h"
#include "scan/host_spelling_host.h"
#include "scan/lookups_host.h"

namespace {

// The raw name of a DOS path that is one plain name in C:'s current directory ("x.txt",
// "C:x.txt"; no separator, no "." or ".."), where C: is the host's root: its host path is
// the working directory's path and the name, and the name alone names the same entry
// relative to the working directory, without the walk along that path. Empty otherwise.
std::string working_directory_name(const char* path, const dos_location& location) {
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

int copy_path_text(const std::string& text, char* dest) {
    if (text.size() >= PATH_CAP) return DOS_PATH_NOT_FOUND;
    rt_strlcpy(dest, text.c_str(), PATH_CAP);
    return 0;
}

// The host's spelling of a plain name of the working directory: as written, else the name
// equal to it regardless of case or whose alias it is; looked up relative to the working
// directory and kept for the look-up that follows. Empty when it has none. The working
// directory's kept table, when it has one, says whether the name is there as written or how
// else it is spelled (one look-up for both), so that a name in another spelling costs one
// stat of the folder instead of a failing look-up first (a shell-expanded list in another
// case brings thousands).
std::string plain_host_name(const std::string& raw, const std::string& host_directory, host_entry* entry) {
    struct stat st;
    std::shared_ptr<const alias_table> kept = kept_table_at(host_directory, ".", &st);
    size_t found = kept ? kept->as_written_or_first_variant(raw) : folded_index::NO_MATCH;
    bool as_written = found != folded_index::NO_MATCH && kept->names[found] == raw;
    if (kept ? as_written : entry_at(joined(host_directory, raw), entry, true, raw.c_str())) {
        if (kept && !entry_at(joined(host_directory, raw), entry, true, raw.c_str())) return std::string();
        return raw;
    }
    if (!kept && (errno != ENOENT || stat(".", &st) != 0 || !S_ISDIR(st.st_mode))) return std::string();
    // A kept table's first case variant is the spelling spell_part would find in it.
    std::string spelled =
        found != folded_index::NO_MATCH ? kept->names[found] : spell_part({host_directory, &st, raw, false, true});
    if (spelled.empty() || spelled.find('\\') != std::string::npos) return std::string();
    if (!entry_at(joined(host_directory, spelled), entry, true, spelled.c_str())) return std::string();
    return spelled;
}

// A plain name of C:'s current directory (no drive but C:, no separator, no "." or "..")
// where C: is the host's root, when the host has it: its long full path is the working
// directory's DOS text and the name in the host's spelling, and that name alone, relative to
// the working directory, is looked up (and kept for the look-up that follows). False leaves
// the path to the general way: another drive or path, a name not found, a text too long.
bool plain_name_full_path(const char* source, char* dest) {
    std::string_view name(source);
    if (name.size() >= 2 && name[1] == ':') {
        if ((name[0] | 0x20) != 'c') return false;
        name = name.substr(2);
    }
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/") != std::string_view::npos) {
        return false;
    }
    const host_drive* drive = find_host_drive('C');
    const std::string *host_directory, *dos_directory;
    if (!drive || drive->root != "/" || !working_directory_texts(&host_directory, &dos_directory)) return false;
    std::string raw = unescape_name(name);
    host_entry entry;
    std::string host_name = plain_host_name(raw, *host_directory, &entry);
    if (host_name.empty()) return false;
    std::string text;
    text.reserve(dos_directory->size() + name.size() + 1);
    text = *dos_directory;
    if (text.back() != '\\') text.push_back('\\');
    if (host_name == raw) text.append(name);
    else escape_name(host_name, text);
    if (text.size() >= PATH_CAP) return false;
    name_kept_entry(joined(*host_directory, host_name), text);
    rt_memcpy(dest, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// The short form, text only (the path need not exist): a final backslash is dropped, as
// the run-time's routine does ("C:\DIR\" is "C:\DIR"), except at a root ("C:\").
int full_path(const char* path, char* dest) {
    dos_location location;
    if (!locate_dos_path(path, &location)) return DOS_INVALID_DRIVE;
    return copy_path_text(dos_text(location, false), dest);
}

// The long form: parts that do not exist stay as written. A trailing backslash stays, so
// that "C:\DIR\" followed by a pattern makes a search path. A plain name of C:'s current
// directory that exists as written is the working directory's text and the name.
int lfn_full_path(const char* source, char* dest) {
    if (plain_name_full_path(source, dest)) return 0;
    dos_location location;
    if (!locate_dos_path(source, &location)) return DOS_INVALID_DRIVE;
    std::string exact = host_text(location, location.parts.size());
    std::string plain_name = working_directory_name(source, location);
    host_entry entry;
    bool plain = !plain_name.empty();
    if (!entry_at(exact, &entry, true, plain ? plain_name.c_str() : nullptr) && (errno == ENOENT || errno == ENOTDIR)) {
        respell_missing_path(&location, plain ? "." : nullptr);
    }
    std::string text = dos_text(location, true);
    name_kept_entry(exact, text);
    return copy_path_text(text, dest);
}
