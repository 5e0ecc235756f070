// The DOS internals of the drive summary on the host: every letter A: to Z: has a
// directory-structure entry (as with LASTDRIVE=Z), filled from the host drive table;
// the CD-ROM extension lists the drives of optical-disc file systems; the SUBST query
// answers for mapped drives and bind mounts with the folder they stand for.
#include "drives/dos_internals.h"

#include <cstring>
#include <string>

#include "drives/drive_kind_host.h"
#include "scan/drive_table_host.h"

namespace {

const uint16_t CD_EXTENSION_VERSION = 0x0200;   // 2.00: the drive list is offered
const int ERROR_INVALID_DRIVE = 0x0F;           // DOS error 15

const host_drive* drive_of(uint8_t drive_index) {
    if (drive_index >= DRIVE_LETTER_COUNT) return nullptr;
    return find_host_drive(static_cast<char>('A' + drive_index));
}

void copy_cut(char* dest, const std::string& text, size_t cap) {
    size_t n = text.size() < cap - 1 ? text.size() : cap - 1;
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

}  // namespace

int cds_entry(uint8_t drive_index, cds_record* out) {
    if (drive_index >= DRIVE_LETTER_COUNT) return 1;
    std::string path = std::string(1, static_cast<char>('A' + drive_index)) + ":\\";
    out->attributes = 0;
    if (const host_drive* drive = drive_of(drive_index)) {
        host_drive_facts facts = describe_host_drive(*drive);
        out->attributes = facts.attributes;
        // As in DOS, a SUBST entry holds the folder the drive stands for.
        if (facts.kind == host_drive_kind::subst && facts.subst_folder.size() > 2 &&
            facts.subst_folder[1] == ':')
            path = facts.subst_folder;
    }
    copy_cut(out->path, path, sizeof out->path);
    return 0;
}

uint16_t cd_extension_version(void) { return CD_EXTENSION_VERSION; }

void cd_drive_list(uint8_t* list) {
    size_t count = 0;
    for (const host_drive& drive : host_drive_table()) {
        if (describe_host_drive(drive).kind != host_drive_kind::cdrom) continue;
        list[count++] = static_cast<uint8_t>(drive.letter - 'A');
    }
}

int query_subst(uint8_t drive, char* path, size_t cap) {
    if (drive < 1) return ERROR_INVALID_DRIVE;
    const host_drive* host = drive_of(static_cast<uint8_t>(drive - 1));
    if (!host) return ERROR_INVALID_DRIVE;
    host_drive_facts facts = describe_host_drive(*host);
    if (facts.kind != host_drive_kind::subst) return ERROR_INVALID_DRIVE;
    if (cap) copy_cut(path, facts.subst_folder, cap);
    return 0;
}

// Nothing is read: a drive of this machine's own file systems counts as readable.
int absolute_read_probe(uint8_t drive_index, void*, size_t) {
    const host_drive* drive = drive_of(drive_index);
    if (!drive) return 1;
    return describe_host_drive(*drive).kind == host_drive_kind::local ? 0 : 1;
}
