// Volume label, file system type, free space, current drive and DOS version on the host.
#include "scan/volumes_host.h"

#include <cstring>
#include <string>

#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "scan/dos_errors_host.h"
#include "scan/drive_table_host.h"
#include "scan/host_paths_host.h"
#include "scan/host_spelling_host.h"
#include "scan/lookups_host.h"
#include "scan/search_slots_host.h"

uint16_t os_version = 0x070A;

namespace {

// The directory named by focus_directory, resolved when first asked about.
struct focus_state {
    std::string text;            // the DOS path as given
    bool        resolved = false;
    char        letter = 0;      // its drive
    std::string folder;          // host folder of the nearest existing directory
} focus;

// The folder of a focused path: the path itself when it is a folder, else its parent (the
// qualification focuses on the file a specification names); parts spelled otherwise
// than on the host are resolved part by part. The last answer is kept, since thousands of
// single-file specifications of one folder come one after another.
void resolve_focus(const dos_location& location) {
    static std::string last_folder;
    size_t parts = location.parts.size();
    std::string exact = host_text(location, parts);
    if (is_host_folder(exact)) {
        focus.folder = exact;
    } else if (parts > 0 && (host_text(location, parts - 1) == last_folder ||
                             is_host_folder(host_text(location, parts - 1)))) {
        focus.folder = host_text(location, parts - 1);
    } else {
        while (!resolve_host_folder(location, parts, &focus.folder, nullptr) && parts > 0) --parts;
    }
    last_folder = focus.folder;
}

// The host folder whose volume the per-drive questions about a drive are for.
std::string volume_folder_for(const host_drive& drive) {
    if (focus.text.empty()) return std::string();
    if (!focus.resolved) {
        focus.resolved = true;
        focus.letter = 0;
        focus.folder.clear();
        dos_location location;
        if (locate_dos_path(focus.text.c_str(), &location)) {
            focus.letter = location.drive->letter;
            resolve_focus(location);
        }
    }
    return focus.letter == drive.letter ? focus.folder : std::string();
}

const host_drive* drive_of_root(const char* root) {
    if (!root || !root[0]) return find_host_drive('C');
    return find_host_drive(root[0]);
}

// A label as the label search reports it: at most 11 bytes with a dot after the eighth,
// as an 8.3 name; never cut inside a character or an escape pair.
void label_as_short_name(const std::string& raw_label, char* name) {
    std::string label;
    escape_name(raw_label, label);
    size_t length = 0;
    while (length < label.size()) {
        unsigned char c = static_cast<unsigned char>(label[length]);
        size_t step = 1;
        if (c == NAME_ESCAPE) step = 2;
        else if (c >= 0xF0) step = 4;
        else if (c >= 0xE0) step = 3;
        else if (c >= 0xC0) step = 2;
        if (length + step > 11) break;
        length += step;
    }
    size_t out = 0;
    for (size_t i = 0; i < length; ++i) {
        if (i == 8) name[out++] = '.';
        name[out++] = label[i];
    }
    name[out] = 0;
}

}  // namespace

int volume_label_search(const char* path, find_record* record) {
    dos_location location;
    if (!locate_dos_path(path, &location)) return DOS_PATH_NOT_FOUND;
    std::string label;
    if (!host_volume_label(*location.drive, volume_folder_for(*location.drive), &label) || label.empty()) {
        return DOS_NO_MORE_FILES;
    }
    std::memset(record, 0, sizeof *record);
    mark_record(record, NO_SLOT, 0);
    record->attr = ATTR_VOLUME;
    label_as_short_name(label, record->name);
    return 0;
}

uint16_t dos_version(void) { return 0x070A; }

uint8_t current_drive(void) { return 3; }

void focus_directory(const char* path) {
    std::string text = path ? path : "";
    if (text == focus.text) return;
    focus.text = text;
    focus.resolved = false;
}

int lfn_volume_info(const char* root, char* fs_name) {
    if (fs_name) fs_name[0] = 0;
    const host_drive* drive = drive_of_root(root);
    if (!drive) return DOS_INVALID_DRIVE;
    std::string type = host_volume_type(*drive, volume_folder_for(*drive));
    if (fs_name) rt_strlcpy(fs_name, type.c_str(), FS_NAME_CAP);
    return type == "msdos" ? -1 : 0;
}

// 7303h: the cluster in 512-byte sectors where it is made of them, and the counts scaled
// (the cluster doubled) until they fit 32 bits.
int ext_free_space(const char* root, ext_free_space_record* record) {
    if (os_version < 0x0700) return os_version;
    const host_drive* drive = drive_of_root(root);
    if (!drive) return DOS_INVALID_DRIVE;
    host_space space;
    if (!host_volume_space(*drive, volume_folder_for(*drive), &space)) return DOS_INVALID_DRIVE;
    uint64_t cluster = space.cluster_bytes;
    uint64_t total = space.total_bytes / cluster;
    uint64_t available = space.free_bytes / cluster;
    while (total > UINT32_MAX && cluster <= UINT32_MAX / 2) {
        cluster *= 2;
        total /= 2;
        available /= 2;
    }
    if (total > UINT32_MAX) total = UINT32_MAX;
    if (available > UINT32_MAX) available = UINT32_MAX;
    uint64_t sector = (cluster % 512 == 0) ? 512 : cluster;
    record->bytes_per_sector = static_cast<uint32_t>(sector);
    record->sectors_per_cluster = static_cast<uint32_t>(cluster / sector);
    record->total_units = static_cast<uint32_t>(total);
    record->available_units = static_cast<uint32_t>(available);
    return 0;
}

// 36h: the classic answer, every figure clamped to 16 bits.
int disk_free(uint8_t drive_number, disk_free_record* record) {
    if (drive_number == 0) drive_number = current_drive();
    if (drive_number > 26) return DOS_INVALID_DRIVE;
    const host_drive* drive = find_host_drive(static_cast<char>('A' + drive_number - 1));
    if (!drive) return DOS_INVALID_DRIVE;
    host_space space;
    if (!host_volume_space(*drive, volume_folder_for(*drive), &space)) return DOS_INVALID_DRIVE;
    uint64_t cluster = space.cluster_bytes;
    uint64_t sector = (cluster % 512 == 0) ? 512 : (cluster < 0xFFFF ? cluster : 512);
    uint64_t sectors = cluster / sector;
    auto clamp = [](uint64_t value) { return static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value); };
    record->bytes_per_sector = clamp(sector);
    record->sectors_per_cluster = clamp(sectors ? sectors : 1);
    record->total_clusters = clamp(space.total_bytes / cluster);
    record->available_clusters = clamp(space.free_bytes / cluster);
    return 0;
}
