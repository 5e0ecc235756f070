// Pseudo file system mount points, known by the name of their folder and the device the
// kernel gives the mounted file system.
#include "scan/pseudo_mounts_host.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "rt/rt.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"
#include "scan/host_paths_host.h"
#include "scan/host_spelling_host.h"

namespace {

struct pseudo_mount {
    std::string name;    // the mount point's last part ("proc", "pts", "cgroup" ...)
    dev_t       device;  // the mounted file system's device
};

// From the mount table, read once: the program's tree walks see the mounts of its start.
const std::vector<pseudo_mount>& pseudo_mounts(void) {
    static const std::vector<pseudo_mount> mounts = [] {
        std::vector<pseudo_mount> found;
        for (const host_mount& mount : host_mount_table()) {
            if (!is_pseudo_file_system(mount.fs_type)) continue;
            size_t slash = mount.mount_point.rfind('/');
            std::string name = slash == std::string::npos ? mount.mount_point : mount.mount_point.substr(slash + 1);
            found.push_back({name, makedev(mount.dev_major, mount.dev_minor)});
        }
        return found;
    }();
    return mounts;
}

// A name's bit among the lengths of names: bit n for n bytes, bit 63 for 63 or more.
uint64_t length_bit(size_t length) { return uint64_t{1} << (length < 63 ? length : 63); }

// A name's bit among first bytes regardless of case (bytes that share their low six bits
// once folded share a bit).
uint64_t first_byte_bit(std::string_view name) {
    return name.empty() ? 1 : uint64_t{1} << (static_cast<unsigned char>(rt_tolower(name[0])) & 63);
}

// The bits of the mount points' names' lengths and first bytes. Most folders' names have a
// length or a first letter no mount point's name has, and need no comparison (in a tree of
// folders named like "leaf00" every one has the length of "cgroup").
struct name_bits {
    uint64_t lengths = 0;
    uint64_t firsts = 0;
};

const name_bits& mount_name_bits(void) {
    static const name_bits bits = [] {
        name_bits found;
        for (const pseudo_mount& mount : pseudo_mounts()) {
            found.lengths |= length_bit(mount.name.size());
            found.firsts |= first_byte_bit(mount.name);
        }
        return found;
    }();
    return bits;
}

bool named_like_a_mount(std::string_view name, bool folded) {
    const name_bits& bits = mount_name_bits();
    if (!(bits.lengths & length_bit(name.size())) || !(bits.firsts & first_byte_bit(name))) return false;
    for (const pseudo_mount& mount : pseudo_mounts()) {
        if (mount.name.size() != name.size()) continue;
        if (folded ? strncasecmp(mount.name.c_str(), name.data(), name.size()) == 0 : mount.name == name) return true;
    }
    return false;
}

// A part of a DOS path that may name a pseudo mount point: a name like one regardless of
// case (the tree of short names folds them), an 8.3 alias, or none (a drive's root, which
// a mapping may put on one).
bool may_name_pseudo_mount(std::string_view part) {
    return part.empty() || part.find('~') != std::string_view::npos || named_like_a_mount(part, true);
}

}  // namespace

bool is_pseudo_mount(const std::string& host_folder) {
    size_t end = host_folder.find_last_not_of('/');
    if (end == std::string::npos) return false;   // "/" is C:, never a pseudo mount
    size_t slash = host_folder.rfind('/', end);
    std::string name = host_folder.substr(slash == std::string::npos ? 0 : slash + 1,
                                          slash == std::string::npos ? end + 1 : end - slash);
    if (!named_like_a_mount(name, false)) return false;
    struct stat st;
    if (stat(host_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    for (const pseudo_mount& mount : pseudo_mounts()) {
        if (mount.name == name && mount.device == st.st_dev) return true;
    }
    return false;
}

// The tree asks once per folder, so the folder's own name is taken from the text first, and
// the path is resolved only for a name that may be one of the mount points.
uint8_t folder_holds_files(const char* path) {
    const char* end = std::strrchr(path, '\\');
    if (!end) return 1;
    const char* start = end;
    while (start > path && start[-1] != '\\' && start[-1] != '/' && start[-1] != ':') --start;
    if (!may_name_pseudo_mount(std::string_view(start, static_cast<size_t>(end - start)))) return 1;
    dos_location location;
    if (!locate_dos_path(path, &location)) return 1;
    size_t parts = location.parts.size();
    if (parts > 0 && !location.trailing_separator) --parts;   // the search pattern
    std::string folder;
    if (!resolve_host_folder(location, parts, &folder, nullptr)) return 1;
    return is_pseudo_mount(folder) ? 0 : 1;
}
