// What each host drive is to the drive summary: its DOS kind found by its own means,
// the attribute word DOS would keep for it, and for a SUBST drive the folder it stands
// for.
//
//   CD-ROM   file systems of optical discs (iso9660, udf)            word C000h
//   SUBST    a mapped drive (<PROGRAM>_DRIVES), or a mount that
//            shows a subfolder of a file system that another drive
//            shows too (a bind mount)                                word 5000h
//   network  NFS, SMB/CIFS, sshfs, 9p and other network or
//            host-shared file systems                                word C000h
//   local    everything else                                         word 4000h
//
// The words carry the bits DOS sets: 4000h physical for a block device of the machine,
// 8000h for drives reached through a redirector (network drives and CD-ROMs), 1000h
// for SUBST (with the physical bit of the drive underneath). The host has no JOIN.
//
// The folder of a SUBST drive is given in DOS form through C:, the whole host tree
// ("C:\home\me\work"), the way every other path of the program reads. A mount of a
// subfolder whose file system no other drive shows (a btrfs subvolume, a container's
// volume) stands for nothing the user can reach otherwise: it is a drive of its own kind.
#pragma once
#include <stdint.h>

#include <string>

#include "scan/drive_table_host.h"

enum class host_drive_kind { local, network, cdrom, subst };

struct host_drive_facts {
    host_drive_kind kind = host_drive_kind::local;
    uint16_t        attributes = 0;   // the drive attribute word of its structure entry
    std::string     subst_folder;     // SUBST only: the folder, escaped for display
};

bool is_cdrom_file_system(const std::string& fs_type);
bool is_network_file_system(const std::string& fs_type);
// A host folder in DOS form through C: ('/' becomes '\', control bytes escaped).
std::string dos_form_of(const std::string& host_folder);
// The kind and word of a drive of the host drive table.
host_drive_facts describe_host_drive(const host_drive& drive);
