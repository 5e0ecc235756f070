// Qualification of the file specifications to full paths, and the volume label.
#include "scan/specs.h"

#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"

char     group_dir[PATH_CAP];
unsigned group_dir_length = 0;
char     volume_label[VOLUME_LABEL_CAP];
uint16_t long_names_active = 0;
unsigned group_first = 0;
unsigned group_last = 0;
char     root_path[4] = "c:\\";
char     fs_name_buffer[FS_NAME_CAP];

namespace {

const char all_files[] = "*.*";
const char all_below[] = "\\*.*";
const uint8_t LABEL_MASK = ATTR_VOLUME;   // 4Eh mask that finds only the volume label
const uint8_t ANY_ENTRY_MASK = 0x3F;      // 4Eh mask that finds every kind of entry
const uint8_t ANY_ATTRIBUTE = 0xFF;       // 714Eh allowed attributes: every entry

bool is_wildcard(char c) { return c == '*' || c == '?'; }

bool has_wildcard(const char* text) {
    for (; *text; ++text) {
        if (is_wildcard(*text)) return true;
    }
    return false;
}

// Deletes every double quote; the character after a deleted one is kept whatever it is,
// so a doubled quote leaves one.
void remove_quotes(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (*in == '"') {
            ++in;
            if (!*in) break;
        }
        *out++ = *in;
    }
    *out = 0;
}

// '/' separates path components like '\' (the full-path routine takes it so); the
// pattern search and the group's directory look for backslashes only, so "src/*.h" must
// read "src\*.h" before them.
void slashes_to_backslashes(char* text) {
    for (; *text; ++text) {
        if (*text == '/') *text = '\\';
    }
}

// Appends tail to text (PATH_CAP bytes); false when the result would not fit.
bool append(char* text, const char* tail) { return rt_strlcat(text, tail, PATH_CAP) < PATH_CAP; }

void drop_trailing_backslash(char* text) {
    size_t length = rt_strlen(text);
    if (length > 3 && text[length - 1] == '\\') text[length - 1] = 0;
}

// The entry a specification of one file found, noted for the listing when the path ends in
// the entry's own name (the listing names the entry by that last part).
void note_if_named(const char* path, const lfn_find_data& found) {
    const char* last = rt_strrchr(path, '\\');
    if (last && rt_strcmp(last + 1, found.name) == 0) note_qualified_file(found);
}

// The long-name step without wildcards: the full long path, then what it names.
uint8_t qualify_long_name(char* spec, char* result) {
    if (lfn_full_path(spec, result) != 0) return QUALIFY_FAILED;
    uint8_t outcome = QUALIFIED_PATTERN;
    if (rt_strlen(result) == 3) {
        if (!append(result, all_files)) return QUALIFY_FAILED;
    } else {
        drop_trailing_backslash(result);
        // Only the stamp a listing shows: the entry of a file is kept for the listing.
        lfn_find_data found;
        lfn_find_stamps(listed_stamps());
        uint16_t handle = lfn_find_first(result, 0, ANY_ATTRIBUTE, &found);
        lfn_find_stamps(STAMP_ALL);
        if (!handle) {
            outcome = QUALIFY_FAILED;
        } else {
            if (found.attributes & ATTR_DIRECTORY) {
                if (!append(result, all_below)) outcome = QUALIFY_FAILED;
            } else {
                outcome = QUALIFIED_FILE;
                note_if_named(result, found);
            }
            lfn_find_close(handle);
        }
    }
    rt_strlcpy(spec, result, PATH_CAP);
    return outcome;
}

// The long-name step with wildcards: the full long path of the directory part before the
// first wildcard, then the rest unchanged.
uint8_t qualify_long_pattern(char* spec, char* result, uint8_t drive) {
    const char* wild = spec;
    while (!is_wildcard(*wild)) ++wild;
    const char* cut = nullptr;
    for (const char* p = spec; p < wild; ++p) {
        if (*p == '\\') cut = p;
    }
    const char* rest;
    if (!cut) {
        char drive_here[4] = "c:.";
        drive_here[0] = static_cast<char>('a' - 1 + drive);
        if (lfn_full_path(drive_here, result) != 0) return QUALIFY_FAILED;
        rest = spec[0] && spec[1] == ':' ? spec + 2 : spec;
    } else {
        char directory[PATH_CAP];
        size_t length = static_cast<size_t>(cut - spec) + 1;
        rt_memcpy(directory, spec, length);
        directory[length] = 0;
        if (lfn_full_path(directory, result) != 0) return QUALIFY_FAILED;
        rest = cut + 1;
    }
    // Whether the long full path keeps a trailing backslash is the platform's; one
    // backslash always separates the directory from the rest.
    size_t length = rt_strlen(result);
    if (length == 0 || result[length - 1] != '\\') {
        if (!append(result, "\\")) return QUALIFY_FAILED;
    }
    if (!append(result, rest)) return QUALIFY_FAILED;
    rt_strlcpy(spec, result, PATH_CAP);
    return QUALIFIED_PATTERN;
}

// Without long names: the full path, then what it names.
uint8_t qualify_short_name(char* spec, char* result) {
    if (full_path(spec, result) != 0) return QUALIFY_FAILED;
    uint8_t outcome = QUALIFIED_PATTERN;
    if (rt_strlen(result) == 3) {
        if (!append(result, all_files)) return QUALIFY_FAILED;
    } else if (!has_wildcard(result)) {
        drop_trailing_backslash(result);
        find_record found;
        if (short_find_first(result, ANY_ENTRY_MASK, &found) != 0) {
            outcome = QUALIFY_FAILED;
        } else if (found.attr & ATTR_DIRECTORY) {
            if (!append(result, all_below)) outcome = QUALIFY_FAILED;
        } else {
            outcome = QUALIFIED_FILE;
        }
    }
    rt_strlcpy(spec, result, PATH_CAP);
    return outcome;
}

// Names the directory of a specification for the per-drive questions: its text up to
// its last backslash, or its drive's current directory. The many specifications of one
// folder that a shell expands name the same text, which the services answer once.
void focus_spec(const char* spec, char* work) {
    rt_strlcpy(work, spec, PATH_CAP);
    remove_quotes(work);
    char* last = rt_strrchr(work, '\\');
    char* slash = rt_strrchr(work, '/');
    if (slash && (!last || slash > last)) last = slash;
    if (last) {
        last[1] = 0;
    } else {
        char* end = work[0] && work[1] == ':' ? work + 2 : work;
        end[0] = '.';
        end[1] = 0;
    }
    focus_directory(work);
}

}  // namespace

uint8_t qualify_spec(char* spec, uint8_t long_names) {
    uint8_t drive = spec[0] && spec[1] == ':'
                        ? static_cast<uint8_t>(rt_tolower(static_cast<unsigned char>(spec[0])) - 'a' + 1)
                        : current_drive();
    char result[PATH_CAP];
    forget_noted_file();
    long_names_active = 0;
    if (long_names) {
        focus_spec(spec, result);
        root_path[0] = static_cast<char>('a' - 1 + drive);
        long_names_active = lfn_volume_info(root_path, fs_name_buffer) == 0 ? 1 : 0;
    }
    remove_quotes(spec);
    slashes_to_backslashes(spec);
    uint8_t outcome;
    if (!long_names_active) outcome = qualify_short_name(spec, result);
    else if (has_wildcard(spec)) outcome = qualify_long_pattern(spec, result, drive);
    else outcome = qualify_long_name(spec, result);
    return outcome;
}

void read_volume_label(char letter) {
    char pattern[] = "c:\\*.*";
    pattern[0] = letter;
    find_record found;
    if (short_find_first(pattern, LABEL_MASK, &found) != 0) {
        rt_strlcpy(volume_label, "not used", sizeof volume_label);
        return;
    }
    char* out = volume_label;
    bool dot_removed = false;
    for (const char* in = found.name; *in && out + 1 < volume_label + sizeof volume_label; ++in) {
        if (*in == '.' && !dot_removed) {
            dot_removed = true;
            continue;
        }
        *out++ = *in;
    }
    *out = 0;
}
