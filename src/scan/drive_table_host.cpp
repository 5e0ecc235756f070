// The host's drive table: the mount table read from /proc/self/mountinfo, the mapped
// drives of <PROGRAM>_DRIVES, and the volume answers (label, space, type) per folder.
#include "scan/drive_table_host.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <string_view>

#include "rt/build_types.h"
#include "run/program.h"

namespace {

// Kernel file systems that describe the system rather than hold files.
const char* const pseudo_types[] = {
    "proc",      "sysfs",    "cgroup",    "cgroup2",    "devpts",    "devtmpfs", "securityfs",
    "debugfs",   "tracefs",  "pstore",    "bpf",        "mqueue",    "hugetlbfs", "configfs",
    "fusectl",   "binfmt_misc", "autofs", "efivarfs",   "rpc_pipefs", "nsfs",    "selinuxfs",
    "nfsd",      "rootfs",   "fuse.gvfsd-fuse", "fuse.portal", "overlay_lower",
};

// The system's own places: mounts in them hold no user files.
const char* const system_places[] = {"/proc", "/sys", "/dev", "/run"};

struct table_state {
    bool                      loaded = false;
    std::vector<host_mount>   mounts;      // the whole mount table, in its order
    std::vector<host_drive>   drives;      // sorted by letter
    struct label_entry {
        unsigned    dev_major, dev_minor;
        std::string device;                // real path of the block device
        std::string label;
    };
    std::vector<label_entry>  labels;      // /dev/disk/by-label
    bool                      last_folder_known = false;   // the last host_mount_holding
    std::string               last_folder;
    const host_mount*         last_mount = nullptr;
};

table_state state;

// True when path is base or lies below it.
bool path_within(const std::string& path, const std::string& base) {
    if (base == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, base.size(), base) != 0) return false;
    return path.size() == base.size() || path[base.size()] == '/';
}

bool in_system_place(const std::string& mount_point) {
    for (const char* place : system_places) {
        if (path_within(mount_point, place)) return true;
    }
    return false;
}

// Mount table texts escape blanks, tabs, new lines and backslashes as \ooo.
std::string decode_octal(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool octal = text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' &&
                     text[i + 1] <= '3' && text[i + 2] >= '0' && text[i + 2] <= '7' &&
                     text[i + 3] >= '0' && text[i + 3] <= '7';
        if (octal) {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// udev names its label links with \xHH escapes.
std::string decode_hex(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool hex = text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
                   isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   isxdigit(static_cast<unsigned char>(text[i + 3]));
        if (hex) {
            char digits[3] = {text[i + 2], text[i + 3], 0};
            out.push_back(static_cast<char>(strtoul(digits, nullptr, 16)));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// One line: id parent major:minor root mount-point options [optional...] - type source super.
bool parse_mount_line(const std::string& line, host_mount* mount) {
    std::vector<std::string_view> fields = split_fields(line);
    if (fields.size() < 7) return false;
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (dash + 2 >= fields.size()) return false;
    unsigned major = 0, minor = 0;
    std::string_view device = fields[2];
    const char* end = device.data() + device.size();
    auto [colon, bad_major] = std::from_chars(device.data(), end, major);
    if (bad_major != std::errc() || colon == end || *colon != ':') return false;
    auto [rest, bad_minor] = std::from_chars(colon + 1, end, minor);
    if (bad_minor != std::errc() || rest != end) return false;
    mount->dev_major = major;
    mount->dev_minor = minor;
    mount->mount_root = decode_octal(fields[3]);
    mount->mount_point = decode_octal(fields[4]);
    std::string_view options = fields[5];
    mount->read_only = options == "ro" || options.substr(0, 3) == "ro,";
    mount->fs_type = decode_octal(fields[dash + 1]);
    mount->source = decode_octal(fields[dash + 2]);
    return true;
}

// The whole of a file the kernel makes, read with plain reads: a C++ stream would first
// set up the library's locales, a good part of a short run's start.
std::string read_whole_file(const char* path) {
    std::string text;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

void read_mounts(void) {
    std::string text = read_whole_file("/proc/self/mountinfo");
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string line(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        host_mount mount;
        if (parse_mount_line(line, &mount)) state.mounts.push_back(mount);
    }
}

void read_labels(void) {
    const char* folder = "/dev/disk/by-label";
    DIR* dir = opendir(folder);
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::string link = std::string(folder) + "/" + entry->d_name;
        struct stat st;
        if (stat(link.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
        table_state::label_entry label;
        label.dev_major = major(st.st_rdev);
        label.dev_minor = minor(st.st_rdev);
        char resolved[PATH_MAX];
        if (realpath(link.c_str(), resolved)) label.device = resolved;
        label.label = decode_hex(entry->d_name);
        state.labels.push_back(label);
    }
    closedir(dir);
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Leaves automatic mounts out by the rules of the header.
bool holds_files(size_t index) {
    const host_mount& mount = state.mounts[index];
    if (mount.mount_point == "/" || mount.mount_point.empty()) return false;
    if (is_pseudo_file_system(mount.fs_type)) return false;
    if (in_system_place(mount.mount_point)) return false;
    if (mount.fs_type == "squashfs" && path_within(mount.mount_point, "/snap")) return false;
    if (mount.mount_point.find('\\') != std::string::npos) return false;
    for (size_t later = index + 1; later < state.mounts.size(); ++later) {
        if (state.mounts[later].mount_point == mount.mount_point) return false;
    }
    return is_directory(mount.mount_point);
}

bool parse_bytes(const std::string& text, uint64_t* value) {
    if (text.empty()) return false;
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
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
    std::string folder(rest.substr(0, cut));
    if (folder.empty() || folder[0] != '/') return false;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    drive->mapped_folder = std::string(rest.substr(0, cut));
    drive->root = folder;
    rest = rest.substr(cut);
    while (!rest.empty()) {
        rest = rest.substr(1);   // the comma
        size_t key_length = mapping_key_at(rest);
        size_t end = key_length;
        while (end < rest.size() && !(rest[end] == ',' && mapping_key_at(rest.substr(end + 1)))) ++end;
        std::string key(rest.substr(0, key_length));
        std::string value(rest.substr(key_length, end - key_length));
        if (key == "label=") {
            drive->has_label = !value.empty();
            drive->label = value;
        } else if (key == "cluster=") {
            uint64_t bytes = 0;
            // DOS gives the cluster as sectors times bytes per sector in 32 bits: a larger
            // one would wrap to 0 (and every figure with it), so it is ignored like junk.
            if (parse_bytes(value, &bytes) && bytes > 0 && bytes <= 0x80000000u)
                drive->cluster_bytes = bytes;
        } else if (key == "total=") {
            drive->has_total = parse_bytes(value, &drive->total_bytes);
        } else if (key == "free=") {
            drive->has_free = parse_bytes(value, &drive->free_bytes);
        }
        rest = rest.substr(end);
    }
    return true;
}

void fill_mount(host_drive* drive) {
    const host_mount* mount = host_mount_holding(drive->root);
    if (mount) drive->mount = *mount;
    if (!drive->mapped) drive->has_label = host_published_label(drive->mount, &drive->label);
}

void build_table(void) {
    state = table_state();
    state.loaded = true;
    read_mounts();
    read_labels();

    host_drive c_drive;
    c_drive.letter = 'C';
    c_drive.root = "/";
    fill_mount(&c_drive);
    state.drives.push_back(c_drive);

    bool taken[26] = {};
    taken['C' - 'A'] = true;
    std::string variable = drives_variable_name(startup_program_path());
    const char* mappings = getenv(variable.c_str());
    for (host_drive& drive : parse_drive_mappings(mappings ? mappings : "")) {
        if (taken[drive.letter - 'A'] || !is_directory(drive.root)) continue;
        taken[drive.letter - 'A'] = true;
        fill_mount(&drive);
        state.drives.push_back(drive);
    }

    char next = 'D';
    for (size_t i = 0; i < state.mounts.size(); ++i) {
        if (!holds_files(i)) continue;
        while (next <= 'Z' && taken[next - 'A']) ++next;
        if (next > 'Z') break;
        host_drive drive;
        drive.letter = next;
        taken[next - 'A'] = true;
        drive.root = state.mounts[i].mount_point;
        drive.mount = state.mounts[i];
        drive.has_label = host_published_label(drive.mount, &drive.label);
        state.drives.push_back(drive);
    }
    std::sort(state.drives.begin(), state.drives.end(),
              [](const host_drive& a, const host_drive& b) { return a.letter < b.letter; });
}

void ensure_table(void) {
    if (!state.loaded) build_table();
}

// The folder whose volume is asked about: the given one, else the drive's root.
const std::string& volume_folder(const host_drive& drive, const std::string& folder) {
    return folder.empty() ? drive.root : folder;
}

}  // namespace

const std::vector<host_drive>& host_drive_table(void) {
    ensure_table();
    return state.drives;
}

const host_drive* find_host_drive(char letter) {
    ensure_table();
    char upper = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
    for (const host_drive& drive : state.drives) {
        if (drive.letter == upper) return &drive;
    }
    return nullptr;
}

void reload_host_drive_table(void) { build_table(); }

const std::vector<host_mount>& host_mount_table(void) {
    ensure_table();
    return state.mounts;
}

bool is_pseudo_file_system(const std::string& type) {
    for (const char* pseudo : pseudo_types) {
        if (type == pseudo) return true;
    }
    return false;
}

const host_mount* host_mount_holding(const std::string& host_folder) {
    if (!state.loaded) build_table();
    // The folder asked about last: the listing asks for one folder many times.
    if (state.last_folder_known && state.last_folder == host_folder) return state.last_mount;
    char resolved[PATH_MAX];
    if (!realpath(host_folder.c_str(), resolved)) return nullptr;
    std::string path(resolved);
    const host_mount* best = nullptr;
    for (const host_mount& mount : state.mounts) {
        if (!path_within(path, mount.mount_point)) continue;
        if (!best || mount.mount_point.size() >= best->mount_point.size()) best = &mount;
    }
    state.last_folder_known = true;
    state.last_folder = host_folder;
    state.last_mount = best;
    return best;
}

bool host_published_label(const host_mount& mount, std::string* label) {
    char resolved[PATH_MAX];
    std::string source;
    if (!mount.source.empty() && mount.source[0] == '/' && realpath(mount.source.c_str(), resolved)) {
        source = resolved;
    }
    for (const table_state::label_entry& entry : state.labels) {
        bool same_device = entry.dev_major == mount.dev_major && entry.dev_minor == mount.dev_minor;
        if (same_device || (!source.empty() && entry.device == source)) {
            *label = entry.label;
            return true;
        }
    }
    return false;
}

bool host_volume_space(const host_drive& drive, const std::string& folder, host_space* space) {
    const std::string& path = volume_folder(drive, folder);
    struct statvfs vfs;
    bool measured = statvfs(path.c_str(), &vfs) == 0;
    if (!measured && !(drive.has_total && drive.has_free && drive.cluster_bytes)) return false;
    uint64_t fragment = 0;
    if (measured) fragment = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (fragment == 0) fragment = 512;
    space->cluster_bytes = drive.cluster_bytes ? drive.cluster_bytes : fragment;
    space->total_bytes = drive.has_total ? drive.total_bytes
                                         : static_cast<uint64_t>(vfs.f_blocks) * fragment;
    space->free_bytes = drive.has_free ? drive.free_bytes
                                       : static_cast<uint64_t>(vfs.f_bavail) * fragment;
    return true;
}

bool host_volume_label(const host_drive& drive, const std::string& folder, std::string* label) {
    if (drive.mapped || folder.empty()) {
        if (drive.has_label) *label = drive.label;
        return drive.has_label;
    }
    const host_mount* mount = host_mount_holding(folder);
    if (!mount) return false;
    if (mount->mount_point == drive.mount.mount_point) {
        if (drive.has_label) *label = drive.label;
        return drive.has_label;
    }
    return host_published_label(*mount, label);
}

std::string host_volume_type(const host_drive& drive, const std::string& folder) {
    const host_mount* mount = host_mount_holding(volume_folder(drive, folder));
    return mount ? mount->fs_type : drive.mount.fs_type;
}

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
        size_t end = rest.find(';');
        std::string_view entry = rest.substr(0, end);
        host_drive drive;
        if (parse_one_mapping(entry, &drive)) drives.push_back(drive);
        if (end == std::string_view::npos) break;
        rest = rest.substr(end + 1);
    }
    return drives;
}
