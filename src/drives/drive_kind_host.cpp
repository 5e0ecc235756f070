// The DOS kind of each host drive (see drive_kind_host.h).
#include "drives/drive_kind_host.h"

#include <string_view>

#include "drives/dos_internals.h"
#include "rt/name_escape_host.h"

namespace {

// Turns a host mount into the DOS view of a drive: its kind, its attribute word and, for a
// substituted drive, the folder it stands for. describe_host_drive decides by file system type and
// by whether another drive already shows the same folder, which bind_source_folder finds by
// searching the host drive table. Folders found either way pass through dos_form_of, so they come
// out as C: paths.
constexpr std::string_view cdrom_types[] = {"iso9660", "udf"};

// File systems whose files live on another machine, or on the host of a virtual machine.
constexpr std::string_view network_types[] = {
    "nfs",       "nfs4",     "cifs",        "smb3",         "smbfs",     "ncpfs",
    "fuse.sshfs", "sshfs",   "9p",          "virtiofs",     "afs",       "coda",
    "ceph",      "fuse.ceph", "glusterfs",  "fuse.glusterfs", "lustre",  "orangefs",
    "davfs",     "fuse.davfs2", "fuse.rclone", "fuse.s3fs", "fuse.gcsfuse", "vboxsf",
};

template <size_t N>
bool listed(const std::string_view (&types)[N], const std::string& fs_type) {
    for (std::string_view type : types)
        if (fs_type == type) return true;
    return false;
}

// Whether path lies in folder (or is folder), both absolute host paths.
bool lies_in(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    // A matching prefix is not enough: with folder /srv, path /srv2 matches four characters, but
    // the next one is 2 rather than a slash, so it is outside.
    if (path.compare(0, folder.size(), folder) != 0) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

// Where the folder a bind mount shows is visible through another drive, in DOS form;
// empty when no drive shows it.
std::string bind_source_folder(const host_drive& drive) {
    const host_mount& mount = drive.mount;
    for (const host_drive& other : host_drive_table()) {
        const host_mount& source = other.mount;
        // Mapped drives are passed over, so the answer comes from a real mount and not from
        // another substitution.
        if (other.letter == drive.letter || other.mapped) continue;
        if (source.dev_major != mount.dev_major || source.dev_minor != mount.dev_minor) continue;
        if (!lies_in(mount.mount_root, source.mount_root)) continue;
        // With a source root of /vol mounted at /data, a bind root of /vol/a leaves /a and gives
        // /data/a.
        std::string rest = source.mount_root == "/" ? mount.mount_root
                                                     : mount.mount_root.substr(source.mount_root.size());
        std::string visible = source.mount_point == "/" ? rest : source.mount_point + rest;
        // Empty when both roots are equal and the source is mounted at /, hence the fallback to
        // the root folder.
        return dos_form_of(visible.empty() ? "/" : visible);
    }
    return "";
}

}  // namespace

bool is_cdrom_file_system(const std::string& fs_type) { return listed(cdrom_types, fs_type); }

bool is_network_file_system(const std::string& fs_type) { return listed(network_types, fs_type); }

std::string dos_form_of(const std::string& host_folder) {
    std::string dos = "C:";
    escape_name(host_folder, dos);
    for (size_t i = 2; i < dos.size(); ++i)
        if (dos[i] == '/') dos[i] = '\\';
    if (dos.size() == 2) dos += '\\';
    return dos;
}

host_drive_facts describe_host_drive(const host_drive& drive) {
    host_drive_facts facts;
    const std::string& type = drive.mount.fs_type;
    bool shows_subfolder = drive.letter != 'C' && !drive.mount.mount_root.empty() &&
                           drive.mount.mount_root != "/";
    std::string bind_source = shows_subfolder ? bind_source_folder(drive) : "";
    if (drive.mapped) {
        facts.kind = host_drive_kind::subst;
        facts.subst_folder = dos_form_of(drive.root);
    } else if (is_cdrom_file_system(type)) {
        facts.kind = host_drive_kind::cdrom;
    } else if (!bind_source.empty()) {
        facts.kind = host_drive_kind::subst;
        facts.subst_folder = bind_source;
    } else if (is_network_file_system(type)) {
        facts.kind = host_drive_kind::network;
    }
    switch (facts.kind) {
    case host_drive_kind::local: facts.attributes = DRIVE_PHYSICAL; break;
    case host_drive_kind::network: facts.attributes = DRIVE_NETWORK | DRIVE_PHYSICAL; break;
    // Same word as a network drive; classify_drive tells them apart only because it consults
    // cd_drive_table first.
    case host_drive_kind::cdrom: facts.attributes = DRIVE_NETWORK | DRIVE_PHYSICAL; break;
    case host_drive_kind::subst: facts.attributes = DRIVE_SUBST | DRIVE_PHYSICAL; break;
    }
    return facts;
}
