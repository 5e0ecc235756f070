// The kind of a drive: from the CD-ROM table, then the attribute word, and for a drive
// that is neither JOIN, SUBST nor network, from the physical bit (DOS 7.00 and later)
// or from a one-sector read (earlier versions).
#include "drives/drives.h"
#include "drives/summary_state.h"
#include "scan/dos_services.h"

namespace {

const uint16_t DOS_7_00 = 0x0700;   // first version whose physical bit is trusted

drive_kind local_or_network(uint8_t drive_index, uint16_t attributes) {
    if (os_version >= DOS_7_00) return (attributes & DRIVE_PHYSICAL) ? KIND_LOCAL : KIND_NETWORK;
    int failed = absolute_read_probe(drive_index, summary_path, sizeof summary_path);
    return failed ? KIND_NETWORK : KIND_LOCAL;
}

}  // namespace

drive_kind classify_drive(uint8_t drive_index, uint16_t attributes) {
    if (drive_index < DRIVE_LETTER_COUNT && cd_drive_table[drive_index]) return KIND_CDROM;
    if (attributes == 0) return KIND_UNUSED;
    if (attributes & DRIVE_JOIN) return KIND_JOIN;
    if (attributes & DRIVE_SUBST) return KIND_SUBST;
    if (attributes & DRIVE_NETWORK) return KIND_NETWORK;
    return local_or_network(drive_index, attributes);
}
