// The drives a user maps in <PROGRAM>_DRIVES: `L=/host/folder` with optional overrides
// (drive_table_host.h).
#include <ctype.h>

#include <cstring>
#include <string_view>

#include "rt/build_types.h"
#include "run/program.h"
#include "scan/drive_table_host.h"

namespace {

// Accepts plain decimal digits only: an empty text, a sign, a space or a suffix such as "32K"
// fails and leaves *value as it was.
bool parse_bytes(const std::string& text, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, as unsigned overflow would wrap silently. With result at
        // 1844674407370955161, a digit 5 gives exactly UINT64_MAX and passes, while a 6 is
        // refused.
        if (result > (UINT64_MAX - digit) / 10) return false;
        result = result * 10 + digit;
    }
    *value = result;
    return true;
}

const char* const mapping_keys[] = {"label=", "cluster=", "total=", "free="};

// Length of the key that starts text, or 0.
size_t mapping_key_at(std::string_view text) {
    for (const char* key : mapping_keys) {
        size_t length = std::strlen(key);
        if (text.substr(0, length) == key) return length;
    }
    return 0;
}

// On false the drive may be half filled, so the caller has to drop it. The minimum of three
// characters leaves room for a letter, '=' and one character of folder.
bool parse_one_mapping(std::string_view entry, host_drive* drive) {
    if (entry.size() < 3 || entry[1] != '=') return false;
    char letter = static_cast<char>(toupper(static_cast<unsigned char>(entry[0])));
    if (letter < 'A' || letter > 'Z' || letter == 'C') return false;
    drive->letter = letter;
    drive->mapped = true;
    std::string_view rest = entry.substr(2);
    // The folder runs to the first comma that starts a key.
    size_t cut = 0;
    while (cut < rest.size() && !(rest[cut] == ',' && mapping_key_at(rest.substr(cut + 1)))) ++cut;
    // For "T=/a,b,label=X" the first comma is followed by "b", which is no key, so the scan goes
    // on to the second and the folder is "/a,b".
    std::string folder(rest.substr(0, cut));
    if (folder.empty() || folder[0] != '/') return false;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Keeps the trailing slashes that root has lost; the loop above stops at one character so that
    // "/" stays "/".
    drive->mapped_folder = std::string(rest.substr(0, cut));
    drive->root = folder;
    rest = rest.substr(cut);
    while (!rest.empty()) {
        // rest is either empty or starts with a comma that a key follows, because both scans stop
        // only there. So key_length is never 0 here.
        rest = rest.substr(1);   // the comma
        size_t key_length = mapping_key_at(rest);
        size_t end = key_length;
        while (end < rest.size() && !(rest[end] == ',' && mapping_key_at(rest.substr(end + 1)))) ++end;
        std::string key(rest.substr(0, key_length));
        std::string value(rest.substr(key_length, end - key_length));
        if (key == "label=") {
            // An empty label= still counts as the mapping's answer: the drive then has no label.
            // When a key is repeated, the last one decides.
            drive->has_label = !value.empty();
            drive->label = value;
        } else if (key == "cluster=") {
            uint64_t bytes = 0;
            // DOS gives the cluster as sectors times bytes per sector in 32 bits: a larger
            // one would wrap to 0 (and every figure with it), so it is ignored like junk.
            if (parse_bytes(value, &bytes) && bytes > 0 && bytes <= 0x80000000u)
                drive->cluster_bytes = bytes;
        } else if (key == "total=") {
            // A figure that fails to parse clears the flag, so the host's own figure is used.
            drive->has_total = parse_bytes(value, &drive->total_bytes);
        } else if (key == "free=") {
            drive->has_free = parse_bytes(value, &drive->free_bytes);
        }
        rest = rest.substr(end);
    }
    return true;
}

}  // namespace

std::string drives_variable_name(const char* program_path) {
    char name[PATH_CAP];
    env_name_from_path(program_path && *program_path ? program_path : "zavl", name, sizeof name);
    if (!name[0]) std::strcpy(name, "ZAVL");
    return std::string(name) + "_DRIVES";
}

std::vector<host_drive> parse_drive_mappings(const char* text) {
    std::vector<host_drive> drives;
    std::string_view rest(text ? text : "");
    while (!rest.empty()) {
        // A ';' always ends an entry, so neither a folder nor a label can contain one. Without a
        // further ';', end is npos and substr takes all that is left.
        size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        host_drive drive;
        // A bad entry is skipped without affecting its neighbours. Repeated letters are all kept
        // here; build_table settles them.
        if (parse_one_mapping(entry, &drive)) drives.push_back(drive);
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    return drives;
}
