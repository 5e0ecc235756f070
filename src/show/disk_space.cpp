// The disk space query behind the footer and the tree: cluster size, total and free space
// of a drive, from the FAT32-aware call where DOS has it, else from the classic call.
#include "run/exit.h"
#include "scan/dos_services.h"
#include "scan/specs.h"
#include "show/totals.h"

uint32_t cluster_bytes = 1;
char     disk_total_text[WIDE_TEXT_CAP];
char     disk_free_text[WIDE_TEXT_CAP];
uint32_t disk_total_bytes = 0;
uint32_t disk_free_bytes = 0;

namespace {

// A drive that reports clusters of 0 bytes would make every cluster count divide by 0;
// its entries are counted as if each byte were a cluster, so they occupy their size.
uint32_t usable(uint32_t cluster) { return cluster ? cluster : 1; }

void keep_cluster_size_usable() { cluster_bytes = usable(cluster_bytes); }

// Drive numbers count from 1 for A, in either case of the letter.
uint8_t drive_number(char drive_letter) { return static_cast<uint8_t>((drive_letter & 0xDF) - 0x40); }

int query_extended() {
    ext_free_space_record record;
    if (ext_free_space(root_path, &record) != 0) return 0;
    cluster_bytes = record.sectors_per_cluster * record.bytes_per_sector;
    wide_count total, available;
    wide_mul(&total, cluster_bytes, record.total_units);
    wide_mul(&available, cluster_bytes, record.available_units);
    format_wide(&total, disk_total_text);
    format_wide(&available, disk_free_text);
    return 1;
}

void query_classic(char drive_letter) {
    disk_free_record record;
    if (disk_free(drive_number(drive_letter), &record) != 0) exit_program(EXIT_BAD_PATH, nullptr);
    cluster_bytes = static_cast<uint32_t>(record.sectors_per_cluster) * record.bytes_per_sector;
    disk_total_bytes = record.total_clusters * cluster_bytes;
    disk_free_bytes = record.available_clusters * cluster_bytes;
    format_ulong(disk_total_bytes, disk_total_text);
    format_ulong(disk_free_bytes, disk_free_text);
}

}  // namespace

int query_disk_space(char drive_letter) {
    root_path[0] = drive_letter;
    int wide = query_extended();
    if (!wide) query_classic(drive_letter);
    keep_cluster_size_usable();
    return wide;
}

uint32_t cluster_size_of(char drive_letter) {
    char root[] = "c:\\";
    root[0] = drive_letter;
    ext_free_space_record extended;
    if (ext_free_space(root, &extended) == 0) {
        return usable(extended.sectors_per_cluster * extended.bytes_per_sector);
    }
    disk_free_record classic;
    if (disk_free(drive_number(drive_letter), &classic) != 0) return 0;
    return usable(static_cast<uint32_t>(classic.sectors_per_cluster) * classic.bytes_per_sector);
}
