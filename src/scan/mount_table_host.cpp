// The host's mount table and the labels the host publishes for its devices.
#include "scan/mount_table_host.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string_view>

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

// A mount is matched to an entry by device number or by real path. The path stays empty when it
// cannot be resolved, and then only the number can match.
struct label_entry {
    unsigned    dev_major, dev_minor;
    std::string device;                // real path of the block device
    std::string label;
};

struct mount_state {
    // Set before the files are read, so a table that could not be read stays empty and is not
    // tried again on each call.
    bool                      loaded = false;
    std::vector<host_mount>   mounts;      // the whole mount table, in its order
    std::vector<label_entry>  labels;      // /dev/disk/by-label
    bool                      last_folder_known = false;   // the last host_mount_holding
    std::string               last_folder;
    // Points into mounts, so whatever changes that vector must also clear last_folder_known. Null
    // is a valid remembered answer.
    const host_mount*         last_mount = nullptr;
};

mount_state state;

// True when path is base or lies below it.
bool path_within(const std::string& path, const std::string& base) {
    // The root needs its own test: the general one would look for a slash at path[1] and refuse
    // "/home".
    if (base == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, base.size(), base) != 0) return false;
    // The character after the base must be a slash, so "/dev/shm" lies in "/dev" but "/devices"
    // does not.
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
        // The first digit goes only to 3, which keeps the value within one byte (\377 is 255).
        // Anything that is no full escape is copied as it stands.
        bool octal = text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' &&
                     text[i + 1] <= '3' && text[i + 2] >= '0' && text[i + 2] <= '7' &&
                     text[i + 3] >= '0' && text[i + 3] <= '7';
        if (octal) {
            // For a blank, \040 gives 0 * 64 + 4 * 8 + 0 = 32.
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
        // The casts matter: isxdigit is undefined for negative values, which a plain char above
        // 127 may have.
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

// The fields are views into the line, so they are good only while its text lives. Runs of blanks
// give no empty fields.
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
    // The optional fields vary in number, from none up, so the lone dash is searched for from the
    // first place it can stand.
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    // Also catches a line with no dash, where dash has reached fields.size().
    if (dash + 2 >= fields.size()) return false;
    unsigned major = 0, minor = 0;
    std::string_view device = fields[2];
    const char* end = device.data() + device.size();
    auto [colon, bad_major] = std::from_chars(device.data(), end, major);
    if (bad_major != std::errc() || colon == end || *colon != ':') return false;
    auto [rest, bad_minor] = std::from_chars(colon + 1, end, minor);
    // The number must fill the field to its end: "8:1" passes, "8:1x" does not.
    if (bad_minor != std::errc() || rest != end) return false;
    mount->dev_major = major;
    mount->dev_minor = minor;
    mount->mount_root = decode_octal(fields[3]);
    mount->mount_point = decode_octal(fields[4]);
    std::string_view options = fields[5];
    // Only the first option counts, and it must be the whole word: "ro,relatime" is read-only, an
    // option that merely begins with "ro" is not.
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
        // A read interrupted by a signal has lost nothing and is simply repeated. Any other error
        // ends the loop, and the text read so far is returned.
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
        // A last line without a new line is still parsed, as substr(0, npos) takes all that is
        // left; the empty rest then ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        host_mount mount;
        // Lines that do not parse are skipped, so an index into the table counts parsed entries,
        // not lines of the file.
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
        // stat follows the link, so st_rdev below is the number of the block device itself.
        // Dangling links drop out here.
        if (stat(link.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) continue;
        label_entry label;
        label.dev_major = major(st.st_rdev);
        label.dev_minor = minor(st.st_rdev);
        char resolved[PATH_MAX];
        if (realpath(link.c_str(), resolved)) label.device = resolved;
        label.label = decode_hex(entry->d_name);
        state.labels.push_back(label);
    }
    closedir(dir);
}


void ensure_mounts(void) {
    if (!state.loaded) reload_host_mount_table();
}

}  // namespace

// The index is not checked and must be below host_mount_table().size(). The tests on the table's
// texts come first, so the file system is asked only about mounts that pass them all.
bool mount_holds_files(size_t index) {
    ensure_mounts();
    const host_mount& mount = state.mounts[index];
    if (mount.mount_point == "/" || mount.mount_point.empty()) return false;
    if (is_pseudo_file_system(mount.fs_type)) return false;
    if (in_system_place(mount.mount_point)) return false;
    if (mount.fs_type == "squashfs" && path_within(mount.mount_point, "/snap")) return false;
    if (mount.mount_point.find('\\') != std::string::npos) return false;
    // With entries 5 and 9 both at /mnt/usb, entry 5 is refused because 9 hides it, and 9 goes on
    // to the last test.
    for (size_t later = index + 1; later < state.mounts.size(); ++later) {
        if (state.mounts[later].mount_point == mount.mount_point) return false;
    }
    return names_a_directory(mount.mount_point);
}

const std::vector<host_mount>& host_mount_table(void) {
    ensure_mounts();
    return state.mounts;
}

// Entries and pointers got earlier from host_mount_table or host_mount_holding are no longer valid
// after this call.
void reload_host_mount_table(void) {
    // Replacing the whole state also drops the remembered folder, whose mount pointer would
    // otherwise dangle.
    state = mount_state();
    state.loaded = true;
    read_mounts();
    read_labels();
}

bool is_pseudo_file_system(const std::string& type) {
    for (const char* pseudo : pseudo_types) {
        if (type == pseudo) return true;
    }
    return false;
}

const host_mount* host_mount_holding(const std::string& host_folder) {
    ensure_mounts();
    // The folder asked about last: the listing asks for one folder many times.
    if (state.last_folder_known && state.last_folder == host_folder) return state.last_mount;
    char resolved[PATH_MAX];
    // Links are resolved first, since a link may lead into another mount than its text suggests. A
    // failure is not remembered, so the next call tries again.
    if (!realpath(host_folder.c_str(), resolved)) return nullptr;
    std::string path(resolved);
    const host_mount* best = nullptr;
    for (const host_mount& mount : state.mounts) {
        if (!path_within(path, mount.mount_point)) continue;
        // For /mnt/usb/a, "/mnt/usb" (8) beats "/mnt" (4) and "/" (1). Two holders of equal length
        // are the same mount point, and >= lets the later one, which hides the other, win.
        if (!best || mount.mount_point.size() >= best->mount_point.size()) best = &mount;
    }
    state.last_folder_known = true;
    state.last_folder = host_folder;
    state.last_mount = best;
    return best;
}

// Does not load the table itself; a mount taken from the table comes with the labels already read.
// The label is left untouched when none is found.
bool host_published_label(const host_mount& mount, std::string* label) {
    char resolved[PATH_MAX];
    std::string source;
    // Sources such as "tmpfs" or "server:/export" are no absolute paths, and realpath would look
    // for them in the current folder.
    if (!mount.source.empty() && mount.source[0] == '/' && realpath(mount.source.c_str(), resolved)) {
        source = resolved;
    }
    for (const label_entry& entry : state.labels) {
        bool same_device = entry.dev_major == mount.dev_major && entry.dev_minor == mount.dev_minor;
        // The path helps where the mount's number is not the block device's, as with btrfs. An
        // empty source is kept from matching an entry whose device is empty too.
        if (same_device || (!source.empty() && entry.device == source)) {
            *label = entry.label;
            return true;
        }
    }
    return false;
}

bool names_a_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
