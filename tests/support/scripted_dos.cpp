// The scripted DOS of the unit tests (see scripted_dos.h for the model).
#include "support/scripted_dos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

#include "rt/rt.h"

// A second copy of the version, for code that reads the global. scripted_dos_reset and
// set_dos_version keep it equal to the version in the state; until the first of these calls it is
// 0.
uint16_t os_version = 0;

namespace {

// A file or folder that owns its children. They are held by pointer, so a node keeps its address
// when its folder grows; the entry references handed to tests and the keys of the unreadable map
// depend on that.
struct node {
    scripted_entry entry;
    bool is_dir = false;
    std::vector<std::unique_ptr<node>> children;
};

struct drive_state {
    scripted_drive options;
    node root;
    std::string cwd;   // from the root, without the leading backslash: "DOCS\\OLD"
};

// The complete result of a search, collected at find first. Entries added to the tree later do not
// turn up in a search already begun.
struct short_search {
    std::vector<find_record> matches;
    size_t next = 0;
};

struct lfn_search {
    std::vector<lfn_find_data> matches;
    size_t next = 0;
};

struct state {
    std::map<char, std::unique_ptr<drive_state>> drives;
    char current = 'C';
    uint16_t version = 0x070A;
    bool fail_full_path = false;
    bool fail_lfn_full_path = false;
    bool lfn_keeps_backslash = true;
    // The position in this vector plus one is the id kept in a find_record. Searches stay here
    // until the reset, since the short calls have no close.
    std::vector<short_search> short_searches;
    std::map<uint16_t, lfn_search> lfn_searches;
    // Starts at 1 because lfn_find_first returns 0 for failure.
    uint16_t next_handle = 1;
    std::vector<std::string> focus_paths;
    std::vector<std::string> search_log;
    scripted_call_counts calls;
    uint8_t plan = PLAN_LISTING;
    uint8_t stamps_asked = STAMP_ALL;          // what lfn_find_stamps asked for last
    std::map<const node*, int> unreadable;   // folders whose searches fail, with the error
    bool folder_unread = false;              // the last find first could not read its folder
};

state& dos() {
    static state s;
    return s;
}

// Folds ASCII letters only; the bytes of other UTF-8 characters have to be identical to match.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_folded(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

drive_state* find_drive(char letter) {
    auto it = dos().drives.find(upper(letter));
    return it == dos().drives.end() ? nullptr : it->second.get();
}

// Empty components disappear, so leading, doubled and trailing backslashes make no difference:
// "\DOCS\\OLD\" gives DOCS and OLD.
std::vector<std::string> split_components(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// ---- 8.3 names ----

bool valid_short_char(unsigned char c) {
    // The range test must come first: strchr also finds the terminating zero, so a zero byte may
    // not get that far.
    if (c < 0x20 || c == ' ' || c == '.') return false;
    return std::strchr("\"*+,/:;<=>?[\\]|", c) == nullptr;
}

bool is_valid_83(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    // The length limit alone would let "A.B.C" through, whose extension "B.C" is three characters
    // long.
    if (dot != std::string::npos && ext.find('.') != std::string::npos) return false;
    for (char c : base + ext) {
        if (!valid_short_char(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string upper_text(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = upper(c);
    return out;
}

// Blanks and dots vanish and characters not allowed in a short name become '_': "my file+1" turns
// into "MYFILE_1".
std::string short_part(const std::string& s) {
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '.') continue;
        out += valid_short_char(u) ? upper(c) : '_';
    }
    return out;
}

// The 8.3 names of the children of a directory, in order.
std::vector<std::string> short_names_of(const node& dir) {
    // Two passes: names given or already valid are entered first, so that a generated name cannot
    // take one of them, wherever it stands in the folder. The result is worked out anew at each
    // call, so adding an entry can change a generated name.
    std::vector<std::string> names;
    for (const auto& child : dir.children) {
        const scripted_entry& e = child->entry;
        if (!e.short_name.empty()) names.push_back(upper_text(e.short_name));
        else if (is_valid_83(e.long_name)) names.push_back(upper_text(e.long_name));
        else names.push_back("");
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) continue;
        const std::string& name = dir.children[i]->entry.long_name;
        // Leading dots and blanks are skipped before the extension is looked for, so ".profile"
        // has none and becomes "PROFIL~1".
        size_t start = name.find_first_not_of(". ");
        std::string trimmed = start == std::string::npos ? "" : name.substr(start);
        size_t dot = trimmed.rfind('.');
        std::string base = short_part(trimmed.substr(0, dot));
        std::string ext = dot == std::string::npos ? "" : short_part(trimmed.substr(dot + 1));
        if (ext.size() > 3) ext.resize(3);
        if (base.empty()) base = "_";
        // The tail counts up until the name is free, and the base gives way to it so that both fit
        // in eight characters. "Long Name.txt" becomes "LONGNA~1.TXT", or "LONGNA~2.TXT" when the
        // first is taken; from ~10 on, five characters of the base remain.
        for (int n = 1;; ++n) {
            std::string tail = "~" + std::to_string(n);
            std::string candidate = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty()) candidate += "." + ext;
            if (std::find(names.begin(), names.end(), candidate) == names.end()) {
                names[i] = candidate;
                break;
            }
        }
    }
    return names;
}

// ---- paths ----

// The drive and the components of the absolute form of path; false for a bad drive.
bool resolve(const std::string& path, char* letter, std::vector<std::string>* parts) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    char drive = dos().current;
    if (p.size() >= 2 && p[1] == ':') {
        drive = upper(p[0]);
        p = p.substr(2);
    }
    drive_state* d = find_drive(drive);
    if (!d) return false;
    std::vector<std::string> out;
    // Without a leading backslash the path starts at the drive's own current directory, also after
    // a drive letter. With "DOCS\OLD" current on C:, "C:..\A.TXT" gives DOCS and A.TXT. Whether
    // the components exist is not looked at.
    if (p.empty() || p[0] != '\\') out = split_components(d->cwd);
    for (const std::string& part : split_components(p)) {
        if (part == ".") continue;
        if (part == "..") {
            // At the root ".." has nothing to remove and stays there.
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(part);
    }
    *letter = drive;
    *parts = out;
    return true;
}

std::string join(char letter, const std::vector<std::string>& parts) {
    std::string out(1, letter);
    out += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '\\';
        out += parts[i];
    }
    return out;
}

// The child of dir called name (long or 8.3, any case), or null; index set when found.
node* child_named(node& dir, const std::string& name, size_t* index = nullptr) {
    // Long names of the whole folder are tried before any short one, so an entry's long name wins
    // over another entry's equal short name. The short names are worked out only when needed.
    std::vector<std::string> shorts;
    for (size_t i = 0; i < dir.children.size(); ++i) {
        if (same_folded(dir.children[i]->entry.long_name, name)) {
            if (index) *index = i;
            return dir.children[i].get();
        }
    }
    shorts = short_names_of(dir);
    for (size_t i = 0; i < shorts.size(); ++i) {
        if (same_folded(shorts[i], name)) {
            if (index) *index = i;
            return dir.children[i].get();
        }
    }
    return nullptr;
}

// Follows the first count components, which lets callers stop before the last one. A missing
// component or one that is a file gives null; a count of 0 gives the root.
node* walk(drive_state& d, const std::vector<std::string>& parts, size_t count) {
    node* at = &d.root;
    for (size_t i = 0; i < count; ++i) {
        node* next = child_named(*at, parts[i]);
        if (!next || !next->is_dir) return nullptr;
        at = next;
    }
    return at;
}

// Finds or creates the entry, making missing folders on the way. An entry that exists is returned
// as it is, whatever is_dir says. Components are compared with long names only, so a generated
// short name in the path makes a new entry.
node& make_path(const std::string& path, bool is_dir) {
    char letter = 0;
    std::vector<std::string> parts;
    if (path.size() < 3 || path[1] != ':' || !resolve(path, &letter, &parts) || parts.empty()) {
        throw std::invalid_argument("scripted DOS: not a full path on a known drive: " + path);
    }
    node* at = &find_drive(letter)->root;
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        node* next = nullptr;
        for (auto& child : at->children) {
            if (same_folded(child->entry.long_name, parts[i])) next = child.get();
        }
        if (next && last) return *next;
        if (!next) {
            auto made = std::make_unique<node>();
            made->entry.long_name = parts[i];
            made->is_dir = !last || is_dir;
            if (made->is_dir) made->entry.attr = ATTR_DIRECTORY;
            // The plain pointer is taken before the move, which empties made; the node itself
            // stays where it is.
            next = made.get();
            at->children.push_back(std::move(made));
        }
        at = next;
    }
    return *at;
}

// ---- wildcards ----

// The 11-character directory-entry form of an 8.3 name or pattern: '*' fills its field
// with '?', blanks pad.
std::string fcb_form(const std::string& name) {
    // Handled apart, because splitting "." at its dot would leave an empty base and extension,
    // eleven blanks in all.
    if (name == "." || name == "..") return (name + "           ").substr(0, 11);
    size_t dot = name.rfind('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto field = [](const std::string& s, size_t width) {
        std::string out;
        for (char c : s) {
            if (out.size() == width) break;
            if (c == '*') {
                out.append(width - out.size(), '?');
                break;
            }
            out += upper(c);
        }
        out.append(width - out.size(), ' ');
        return out;
    };
    return field(base, 8) + field(ext, 3);
}

bool short_match(const std::string& pattern, const std::string& name) {
    std::string p = fcb_form(pattern), n = fcb_form(name);
    // A '?' in the pattern also accepts a blank of the padding, so "A?" matches "A", and "*.*",
    // which is eleven '?', matches every name.
    for (size_t i = 0; i < 11; ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

bool glob(const char* p, const char* n) {
    for (; *p; ++p, ++n) {
        if (*p == '*') {
            // The rest of the pattern is tried at each remaining position, the end of the name
            // included. For "*.C" and "A.B.C" the try at the first dot fails and the one at the
            // second succeeds. Both ways out return, so the outer loop never goes on after a '*'.
            for (const char* rest = n;; ++rest) {
                if (glob(p + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*n) return false;
        if (*p != '?' && upper(*p) != upper(*n)) return false;
    }
    return *n == 0;
}

bool long_match(const std::string& pattern, const std::string& name) {
    if (glob(pattern.c_str(), name.c_str())) return true;
    // A final ".*" may match nothing when the name has no dot: "*.*" fails on "README" at first,
    // then "*" matches it.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos) {
        return glob(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    }
    return false;
}

// ---- searches ----

struct listed {
    scripted_entry entry;
    std::string short_name;
};

// A search that finds nothing notes why, as the file services do, and returns result.
int not_found(int result) {
    rt_note_error(ENOENT);
    dos().folder_unread = false;
    return result;
}

// A search in a folder made unreadable fails with its error.
bool unreadable(const node* dir, int* result, int failure) {
    auto it = dos().unreadable.find(dir);
    if (it == dos().unreadable.end()) return false;
    rt_note_error(it->second);
    dos().folder_unread = true;
    *result = failure;
    return true;
}

// The directory and pattern of a search path, or false.
bool search_place(const char* path, drive_state** drive, node** dir, std::string* pattern,
                  bool* is_root) {
    char letter = 0;
    std::vector<std::string> parts;
    std::string p = path;
    std::replace(p.begin(), p.end(), '/', '\\');
    // A path that ends in a separator or a colon has no pattern to search for.
    if (p.empty() || p.back() == '\\' || p.back() == ':') return false;
    // The pattern goes through resolve with the rest, so "." and ".." are folded there too:
    // "C:\DOCS\." searches the root for DOCS.
    if (!resolve(p, &letter, &parts) || parts.empty()) return false;
    *drive = find_drive(letter);
    *pattern = parts.back();
    *dir = walk(**drive, parts, parts.size() - 1);
    *is_root = parts.size() == 1;
    return *dir != nullptr;
}

// The entries of dir in search order: "." and ".." of a subdirectory, the label of a
// root, then the children.
std::vector<listed> entries_of(drive_state& drive, node& dir, bool is_root) {
    std::vector<listed> out;
    if (!is_root) {
        for (const char* dots : {".", ".."}) {
            listed l;
            l.entry.long_name = dots;
            l.entry.attr = ATTR_DIRECTORY;
            l.short_name = dots;
            out.push_back(l);
        }
    } else if (!drive.options.label.empty()) {
        listed l;
        l.entry.long_name = drive.options.label;
        l.entry.attr = ATTR_VOLUME;
        std::string label = drive.options.label;
        // The short form of a label is split like a file name: "MYHARDDISK1" appears as
        // "MYHARDDI.SK1", while the long form keeps it whole.
        l.short_name = label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
        out.push_back(l);
    }
    std::vector<std::string> shorts = short_names_of(dir);
    for (size_t i = 0; i < dir.children.size(); ++i) out.push_back({dir.children[i]->entry, shorts[i]});
    return out;
}

bool short_mask_allows(uint8_t mask, uint8_t attr) {
    // A mask of the volume bit alone asks for labels and nothing else. Any other mask adds to the
    // plain files: hidden, system and directory entries each need their bit, while read-only and
    // archive never keep an entry out.
    if (mask == ATTR_VOLUME) return (attr & ATTR_VOLUME) != 0;
    if (attr & ATTR_VOLUME) return (mask & ATTR_VOLUME) != 0;
    uint8_t special = attr & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    return (special & ~mask) == 0;
}

int next_short(find_record* record) {
    uint32_t id = 0;
    std::memcpy(&id, record->reserved, sizeof id);
    // An id of 0 is a record no search was started with. The answer 18 is DOS's "no more files",
    // which also ends a normal search.
    if (id == 0 || id > dos().short_searches.size()) return 18;
    short_search& s = dos().short_searches[id - 1];
    if (s.next >= s.matches.size()) return 18;
    const find_record& found = s.matches[s.next++];
    std::memcpy(record, &found, sizeof found);
    // Copying the match over the record wiped the id, so it is put back; without it the next call
    // could not find its search.
    std::memcpy(record->reserved, &id, sizeof id);
    return 0;
}

int next_lfn(uint16_t handle, lfn_find_data* data) {
    auto it = dos().lfn_searches.find(handle);
    if (it == dos().lfn_searches.end()) return 6;
    lfn_search& s = it->second;
    // A search that has run out keeps its handle until lfn_find_close, so a forgotten close shows
    // in scripted_open_lfn_handles.
    if (s.next >= s.matches.size()) return 18;
    *data = s.matches[s.next++];
    return 0;
}

// The line has the kind, the mask as two hex digits and the path as the caller wrote it, such as
// "short 16 C:\*.*".
void log_search(const char* kind, uint8_t mask, const char* path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string line = kind;
    line += ' ';
    line += hex[mask >> 4];
    line += hex[mask & 15];
    line += ' ';
    line += path;
    dos().search_log.push_back(line);
}

// Under the tree plan the caller reads only the directory bit, the names of directories and
// the sizes of the rest: everything else is scrambled, so that a caller reading more fails.
const char unread_name[] = "~unread~";
const dos_stamp unread_stamp = {0xFFFF, 0xFFFF};

// Keeps the directory bit, inverts read-only, hidden and archive, and drops the others, so a file
// with only the archive bit comes back as read-only and hidden.
uint8_t planned_attr(uint8_t attr) {
    return static_cast<uint8_t>((attr & ATTR_DIRECTORY) | (~attr & (ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_ARCHIVE)));
}

// A directory keeps its name and loses its size, a file the reverse. strncpy fills the rest of the
// field with zeros, so nothing of the real name remains behind the substitute.
void scramble_unread(find_record* r) {
    if (dos().plan != PLAN_TREE_WALK) return;
    bool directory = (r->attr & ATTR_DIRECTORY) != 0;
    r->attr = planned_attr(r->attr);
    r->time = unread_stamp.time;
    r->date = unread_stamp.date;
    if (directory) r->size = 0x1234;
    else std::strncpy(r->name, unread_name, SHORT_NAME_CAP - 1);
}

void scramble_unread(lfn_find_data* d) {
    if (dos().plan != PLAN_TREE_WALK) return;
    bool directory = (d->attributes & ATTR_DIRECTORY) != 0;
    // Bits above the low byte are set as well, so a caller that compares the whole word instead of
    // testing the directory bit goes wrong.
    d->attributes = planned_attr(static_cast<uint8_t>(d->attributes)) | 0x5A00;
    d->creation = d->last_access = d->last_write = unread_stamp;
    if (directory) d->size_low = 0x1234;
    else std::strncpy(d->name, unread_name, LONG_NAME_CAP - 1);
}

uint16_t clamp16(uint32_t value) { return static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value); }

}  // namespace

// ---- the test API ----

dos_stamp dos_stamp_of(int year, int month, int day, int hour, int minute, int second) {
    dos_stamp s;
    // The date holds years since 1980 above four bits of month and five of day; the time counts
    // seconds in twos, so an odd second is rounded down. 31 December 1999, 23:59:58 gives the date
    // 0x279F and the time 0xBF7D.
    s.date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    s.time = static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
    return s;
}

void scripted_dos_reset() {
    // Destroys every drive and node, so references from add_drive, add_file and add_dir end here,
    // and drives must be added again.
    dos() = state();
    os_version = dos().version;
}

scripted_drive& add_drive(char letter) {
    // A letter already present keeps its tree, and its options come back for further changes.
    auto& slot = dos().drives[upper(letter)];
    if (!slot) {
        slot = std::make_unique<drive_state>();
        slot->root.is_dir = true;
    }
    return slot->options;
}

scripted_entry& add_file(const std::string& path, uint64_t size, uint8_t attr) {
    // For a path that already exists this replaces size and attributes and leaves the rest of the
    // entry alone.
    node& n = make_path(path, false);
    n.entry.size = size;
    n.entry.attr = attr;
    return n.entry;
}

scripted_entry& add_dir(const std::string& path) { return make_path(path, true).entry; }

void set_current_drive(char letter) { dos().current = upper(letter); }

void set_current_dir(char letter, const std::string& dir) {
    drive_state* d = find_drive(letter);
    if (!d) throw std::invalid_argument("scripted DOS: no drive " + std::string(1, letter));
    std::string joined;
    // Rebuilt from its components, which gives the form without outer backslashes that resolve
    // expects. The folder need not exist.
    for (const std::string& part : split_components(dir)) joined += (joined.empty() ? "" : "\\") + part;
    d->cwd = joined;
}

void set_dos_version(uint16_t version) {
    dos().version = version;
    os_version = version;
}

void scripted_fail_searches_in(const std::string& folder, int error) {
    // Creates the folder if it is missing. make_path throws for a root, so only subfolders can be
    // made to fail.
    dos().unreadable[&make_path(folder, true)] = error;
}

void scripted_fail_full_path(bool fail) { dos().fail_full_path = fail; }
void scripted_fail_lfn_full_path(bool fail) { dos().fail_lfn_full_path = fail; }
void scripted_lfn_full_path_keeps_backslash(bool keep) { dos().lfn_keeps_backslash = keep; }

int scripted_open_lfn_handles() { return static_cast<int>(dos().lfn_searches.size()); }
const std::vector<std::string>& scripted_focus_paths() { return dos().focus_paths; }
const scripted_call_counts& scripted_calls() { return dos().calls; }
uint8_t scripted_plan() { return dos().plan; }
const std::vector<std::string>& scripted_search_log() { return dos().search_log; }
void scripted_clear_logs() {
    dos().search_log.clear();
    dos().focus_paths.clear();
}

std::string scripted_short_name(const std::string& path) {
    char letter = 0;
    std::vector<std::string> parts;
    if (!resolve(path, &letter, &parts) || parts.empty()) return "";
    node* dir = walk(*find_drive(letter), parts, parts.size() - 1);
    if (!dir) return "";
    size_t index = 0;
    if (!child_named(*dir, parts.back(), &index)) return "";
    return short_names_of(*dir)[index];
}

// ---- the DOS file services ----

uint16_t dos_version(void) { return dos().version; }

int short_find_first(const char* path, uint8_t mask, find_record* record) {
    // Counted and logged before any check, so searches that fail are on record too.
    ++dos().calls.short_find_first;
    if (dos().plan == PLAN_TREE_WALK) ++dos().calls.finds_in_tree_plan;
    log_search("short", mask, path);
    drive_state* drive = nullptr;
    node* dir = nullptr;
    std::string pattern;
    bool is_root = false;
    if (!search_place(path, &drive, &dir, &pattern, &is_root)) return not_found(3);
    int refused = 0;
    if (unreadable(dir, &refused, 5)) return refused;
    dos().folder_unread = false;
    short_search s;
    for (const listed& l : entries_of(*drive, *dir, is_root)) {
        if (!short_mask_allows(mask, l.entry.attr)) continue;
        if (!short_match(pattern, l.short_name)) continue;
        find_record r{};
        r.attr = l.entry.attr;
        r.time = l.entry.write.time;
        r.date = l.entry.write.date;
        r.size = static_cast<file_size_t>(l.entry.size);
        std::strncpy(r.name, l.short_name.c_str(), SHORT_NAME_CAP - 1);
        // Scrambled only after mask and pattern have been tested on the real entry. The copy is
        // kept in that state, so a later change of plan does not alter a search under way.
        scramble_unread(&r);
        s.matches.push_back(r);
    }
    if (s.matches.empty()) return not_found(18);
    dos().short_searches.push_back(s);
    // The size after the push is the new search's id, counted from 1; next_short takes it from the
    // record to deliver the first match.
    uint32_t id = static_cast<uint32_t>(dos().short_searches.size());
    std::memcpy(record->reserved, &id, sizeof id);
    return next_short(record);
}

int short_find_next(find_record* record) { return next_short(record); }

uint16_t lfn_find_first(const char* path, uint8_t required, uint8_t allowed, lfn_find_data* data) {
    ++dos().calls.lfn_find_first;
    if (dos().plan == PLAN_TREE_WALK) ++dos().calls.finds_in_tree_plan;
    dos().calls.stamps_at_last_lfn_search = dos().stamps_asked;
    log_search("lfn", allowed, path);
    drive_state* drive = nullptr;
    node* dir = nullptr;
    std::string pattern;
    bool is_root = false;
    if (!search_place(path, &drive, &dir, &pattern, &is_root)) return static_cast<uint16_t>(not_found(0));
    int refused = 0;
    if (unreadable(dir, &refused, 0)) return 0;
    dos().folder_unread = false;
    lfn_search s;
    // Entries with one of these bits need it in allowed as well. Read-only and archive are not
    // held against allowed, but required can still ask for them.
    const uint8_t checked = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY | ATTR_VOLUME;
    for (const listed& l : entries_of(*drive, *dir, is_root)) {
        if ((l.entry.attr & checked & ~allowed) != 0) continue;
        if ((l.entry.attr & required) != required) continue;
        if (!long_match(pattern, l.entry.long_name)) continue;
        lfn_find_data d{};
        d.attributes = l.entry.attr;
        // A stamp not asked for holds no meaning: here it holds a date no entry has, so
        // that a reader who reads it anyway shows it.
        const dos_stamp unasked = {0xFFFF, 0xFFFF};
        d.creation = dos().stamps_asked & STAMP_CREATION ? l.entry.creation : unasked;
        d.last_access = dos().stamps_asked & STAMP_LAST_ACCESS ? l.entry.access : unasked;
        d.last_write = dos().stamps_asked & STAMP_LAST_WRITE ? l.entry.write : unasked;
        // The size is split into two halves of 32 bits: 5 GiB, 0x140000000, gives high 1 and low
        // 0x40000000.
        d.size_high = static_cast<uint32_t>(l.entry.size >> 32);
        d.size_low = static_cast<uint32_t>(l.entry.size);
        std::strncpy(d.name, l.entry.long_name.c_str(), LONG_NAME_CAP - 1);
        scramble_unread(&d);
        s.matches.push_back(d);
    }
    if (s.matches.empty()) return static_cast<uint16_t>(not_found(0));
    uint16_t handle = dos().next_handle++;
    dos().lfn_searches[handle] = s;
    next_lfn(handle, data);
    return handle;
}

int lfn_find_next(uint16_t handle, lfn_find_data* data) { return next_lfn(handle, data); }

// Speaks of the last find first of either kind: a folder made unreadable gives 1, while a search
// that finds nothing or succeeds sets it back to 0.
uint8_t search_failure(void) { return dos().folder_unread ? 1 : 0; }

void lfn_find_close(uint16_t handle) { dos().lfn_searches.erase(handle); }

int full_path(const char* path, char* dest) {
    ++dos().calls.full_path;
    char letter = 0;
    std::vector<std::string> parts;
    if (dos().fail_full_path || !resolve(path, &letter, &parts)) return 15;
    std::string out = join(letter, parts);
    // The terminating zero has to fit too. On failure dest is left untouched.
    if (out.size() + 1 > PATH_CAP) return 15;
    std::memcpy(dest, out.c_str(), out.size() + 1);
    return 0;
}

int lfn_full_path(const char* source, char* dest) {
    ++dos().calls.lfn_full_path;
    char letter = 0;
    std::vector<std::string> parts;
    if (dos().fail_lfn_full_path || !resolve(source, &letter, &parts)) return 15;
    node* at = &find_drive(letter)->root;
    // Unlike full_path, this needs each component to exist and replaces it with the stored long
    // name, so short names and other letter cases come out in the entry's own spelling. A file has
    // no children, so a component after one fails like a missing name.
    for (std::string& part : parts) {
        node* next = child_named(*at, part);
        if (!next) return 3;
        part = next->entry.long_name;
        at = next;
    }
    std::string out = join(letter, parts);
    std::string s = source;
    bool trailing = !s.empty() && (s.back() == '\\' || s.back() == '/');
    // resolve has dropped a trailing separator, so the source is asked for it. A root already ends
    // in a backslash and gets no second one.
    if (trailing && dos().lfn_keeps_backslash && out.back() != '\\') out += '\\';
    if (out.size() + 1 > PATH_CAP) return 15;
    std::memcpy(dest, out.c_str(), out.size() + 1);
    return 0;
}

int lfn_volume_info(const char* root, char* fs_name) {
    ++dos().calls.lfn_volume_info;
    drive_state* d = find_drive(root[0]);
    if (!d) return 15;
    if (d->options.volume_info_error) return d->options.volume_info_error;
    std::strncpy(fs_name, d->options.fs_name.c_str(), FS_NAME_CAP - 1);
    fs_name[FS_NAME_CAP - 1] = 0;
    // A drive without long names gives -1, with the file system's name filled in all the same.
    return d->options.long_names ? 0 : -1;
}

int ext_free_space(const char* root, ext_free_space_record* record) {
    // Below 7.00 the version itself is the result and the record stays untouched. The global is
    // read here, not the state's copy.
    if (os_version < 0x0700) return os_version;
    drive_state* d = find_drive(root[0]);
    if (!d) return 15;
    if (!d->options.ext_free_space) return d->options.ext_free_space_error;
    record->sectors_per_cluster = d->options.sectors_per_cluster;
    record->bytes_per_sector = d->options.bytes_per_sector;
    record->available_units = d->options.free_clusters;
    record->total_units = d->options.total_clusters;
    return 0;
}

int disk_free(uint8_t drive, disk_free_record* record) {
    drive_state* d = drive >= 1 && drive <= 26 ? find_drive(static_cast<char>('A' + drive - 1)) : nullptr;
    if (!d || d->options.classic_fails) return 0xFFFF;
    // A record given by the test is returned as it stands, without the limits applied below.
    if (d->options.classic) {
        *record = *d->options.classic;
        return 0;
    }
    // Each field is capped on its own, so 70000 clusters are reported as 65535 and the product of
    // the fields falls short of the drive's real size.
    record->total_clusters = clamp16(d->options.total_clusters);
    record->available_clusters = clamp16(d->options.free_clusters);
    record->sectors_per_cluster = clamp16(d->options.sectors_per_cluster);
    record->bytes_per_sector = clamp16(d->options.bytes_per_sector);
    return 0;
}

uint8_t current_drive(void) { return static_cast<uint8_t>(dos().current - 'A' + 1); }

void focus_directory(const char* path) { dos().focus_paths.push_back(path ? path : ""); }

void plan_searches(uint8_t plan) { dos().plan = plan; }

void lfn_find_stamps(uint8_t stamps) { dos().stamps_asked = stamps; }

uint8_t folder_holds_files(const char* path) {
    drive_state* drive = nullptr;
    node* dir = nullptr;
    std::string pattern;
    bool is_root = false;
    // The path is a search path whose pattern plays no part; only its folder counts. If the folder
    // cannot be found, the answer is 1, as for a folder that may hold files.
    if (!search_place(path, &drive, &dir, &pattern, &is_root)) return 1;
    return dir->entry.holds_no_files ? 0 : 1;
}
