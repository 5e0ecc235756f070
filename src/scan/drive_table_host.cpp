// The host's drive table: C: for "/", the mapped drives of <PROGRAM>_DRIVES and the mounts
// that hold files, and the volume answers (label, space, type) per folder.
#include "scan/drive_table_host.h"

#include <ctype.h>
#include <stdlib.h>
#include <sys/statvfs.h>

#include <algorithm>

#include "run/program.h"

namespace {

struct table_state {
    bool                      loaded = false;
    std::vector<host_drive>   drives;      // sorted by letter
};

table_state state;

// Needs drive->root set beforehand. A mapped drive keeps the label state its mapping gave, even
// when that is no label.
void fill_mount(host_drive* drive) {
    const host_mount* mount = host_mount_holding(drive->root);
    if (mount) drive->mount = *mount;
    if (!drive->mapped) drive->has_label = host_published_label(drive->mount, &drive->label);
}

void build_table(void) {
    // Starts from an empty table, so a rebuild doesn't add to the old drives. Pointers and
    // references handed out earlier into the old list are no longer valid.
    state = table_state();
    state.loaded = true;

    state.drives.emplace_back();
    // This reference is good only until the next push_back, which may move the elements; C: is
    // therefore completed first.
    host_drive& c_drive = state.drives.back();
    c_drive.letter = 'C';
    c_drive.root.assign(1, '/');
    fill_mount(&c_drive);

    bool taken[26] = {};
    taken['C' - 'A'] = true;
    std::string variable = drives_variable_name(startup_program_path());
    const char* mappings = getenv(variable.c_str());
    for (host_drive& drive : parse_drive_mappings(mappings ? mappings : "")) {
        // The first usable entry for a letter wins. One whose folder is not a directory doesn't
        // claim its letter, which stays free for a later entry or an automatic drive.
        if (taken[drive.letter - 'A'] || !names_a_directory(drive.root)) continue;
        taken[drive.letter - 'A'] = true;
        fill_mount(&drive);
        state.drives.push_back(drive);
    }

    const std::vector<host_mount>& mounts = host_mount_table();
    // Automatic letters start at D, so A: and B: exist only when mapped. With D: mapped, the first
    // mount that holds files becomes E:.
    char next = 'D';
    for (size_t i = 0; i < mounts.size(); ++i) {
        // The test takes the mount's position in the table, hence the indexed loop. A mount that
        // is skipped uses up no letter.
        if (!mount_holds_files(i)) continue;
        while (next <= 'Z' && taken[next - 'A']) ++next;
        if (next > 'Z') break;
        host_drive drive;
        drive.letter = next;
        taken[next - 'A'] = true;
        drive.root = mounts[i].mount_point;
        drive.mount = mounts[i];
        drive.has_label = host_published_label(drive.mount, &drive.label);
        state.drives.push_back(drive);
    }
    // Mapped drives were added in the user's order and ahead of the automatic ones: C, T, D
    // becomes C, D, T.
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

// The pointer leads into the shared table and holds until the next reload.
const host_drive* find_host_drive(char letter) {
    ensure_table();
    char upper = static_cast<char>(toupper(static_cast<unsigned char>(letter)));
    for (const host_drive& drive : state.drives) {
        if (drive.letter == upper) return &drive;
    }
    return nullptr;
}

void reload_host_drive_table(void) {
    // Must come first, since build_table takes its mounts from this table.
    reload_host_mount_table();
    build_table();
}

bool host_volume_space(const host_drive& drive, const std::string& folder, host_space* space) {
    const std::string& path = volume_folder(drive, folder);
    struct statvfs vfs;
    bool measured = statvfs(path.c_str(), &vfs) == 0;
    // When the folder can't be measured, the mapping can still answer, but only if it gives all
    // three figures; vfs is then never read below.
    if (!measured && !(drive.has_total && drive.has_free && drive.cluster_bytes)) return false;
    uint64_t fragment = 0;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in where that is 0.
    if (measured) fragment = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (fragment == 0) fragment = 512;
    space->cluster_bytes = drive.cluster_bytes ? drive.cluster_bytes : fragment;
    // A cluster override doesn't scale the totals: 1000 blocks of 4096 bytes give 4096000 even
    // with cluster=32768. The cast makes the product 64 bits wide before it can overflow.
    space->total_bytes = drive.has_total ? drive.total_bytes
                                         : static_cast<uint64_t>(vfs.f_blocks) * fragment;
    // f_bavail leaves out blocks reserved for privileged users, so free space can be less than
    // f_bfree would suggest.
    space->free_bytes = drive.has_free ? drive.free_bytes
                                       : static_cast<uint64_t>(vfs.f_bavail) * fragment;
    return true;
}

bool host_volume_label(const host_drive& drive, const std::string& folder, std::string* label) {
    // A mapped drive gives its own label for every folder below it, even one on another file
    // system.
    if (drive.mapped || folder.empty()) {
        if (drive.has_label) *label = drive.label;
        return drive.has_label;
    }
    const host_mount* mount = host_mount_holding(folder);
    if (!mount) return false;
    // The folder lies on the drive's own mount, so the label found when the table was built is
    // reused. Otherwise another file system is mounted below the drive and its label is asked for.
    if (mount->mount_point == drive.mount.mount_point) {
        if (drive.has_label) *label = drive.label;
        return drive.has_label;
    }
    return host_published_label(*mount, label);
}

std::string host_volume_type(const host_drive& drive, const std::string& folder) {
    // Mapped drives take this path too, as a mapping has no key for the type.
    const host_mount* mount = host_mount_holding(volume_folder(drive, folder));
    return mount ? mount->fs_type : drive.mount.fs_type;
}

