// The listing footer: the entry count, the bytes of the entries, the disk space they
// occupy in whole clusters, and the drive's total and free space.
#include "app/args.h"
#include "app/settings.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "show/junction_line.h"
#include "show/output.h"
#include "show/totals.h"

namespace {

// Sums of the list: 64-bit when the drive answered the FAT32-aware query, else 32-bit.
struct list_sums {
    wide_count total;       // bytes of the entries
    wide_count occupied;    // whole clusters they take, in bytes
    uint32_t   total32;     // the same two sums in 32-bit arithmetic
    uint32_t   occupied32;
};

// The space of one entry in whole clusters. The product is 32-bit, as DOS counts it, so
// a file of 4 GiB or more wraps.
uint32_t occupied_bytes(file_size_t size) {
    uint32_t unit = cluster_bytes ? cluster_bytes : 1;
    file_size_t clusters = size / unit;
    if (size % unit) ++clusters;
    return static_cast<uint32_t>(clusters) * unit;
}

void sum_list(list_sums* sums) {
    wide_set(&sums->total, 0, 0);
    wide_set(&sums->occupied, 0, 0);
    sums->total32 = 0;
    sums->occupied32 = 0;
    for (const file_entry* e = file_list; e; e = e->next) {
        uint32_t occupied = occupied_bytes(e->size);
        wide_add(&sums->total, size_high(e->size), size_low(e->size));
        wide_add(&sums->occupied, 0, occupied);
        sums->total32 += size_low(e->size);
        sums->occupied32 += occupied;
    }
}

void put_value(const char* text) { put_text(settings.colorxhead, text); }
void put_words(const char* text) { put_text(settings.colornhead, text); }

// The bytes text or the occupied text: the 64-bit sum formatted when it is written, or
// the 32-bit sum.
const char* sum_text(int wide, const wide_count* sum, uint32_t sum32, char* text) {
    if (wide) return format_wide(sum, text);
    return format_ulong(sum32, text);
}

void put_minimized(int wide, const list_sums* sums, const char* count) {
    char text[WIDE_TEXT_CAP];
    put_value(count);
    put_words(" files: ");
    put_value(sum_text(wide, &sums->total, sums->total32, text));
    put_words(" <");
    put_value(sum_text(wide, &sums->occupied, sums->occupied32, text));
    put_words(">; Disk: ");
    put_value(disk_free_text);
    put_words(" <");
    put_value(disk_total_text);
    put_words(">");
    put_newline();
}

void put_full(int wide, const list_sums* sums, const char* count) {
    char text[WIDE_TEXT_CAP];
    if (!file_list) put_frame_line(settings.colorframe, frame_chars[FRAME_HORIZONTAL]);
    else put_junction_line(frame_chars[FRAME_UP_TEE]);
    put_value(count);
    put_words(" files totalling ");
    put_value(sum_text(wide, &sums->total, sums->total32, text));
    put_words(" bytes, occupying ");
    put_value(sum_text(wide, &sums->occupied, sums->occupied32, text));
    put_words(" bytes of disk space.");
    put_newline();
    show_disk_space();
}

}  // namespace

void show_footer(void) {
    int wide = query_disk_space(group_dir[0]);
    list_sums sums;
    sum_list(&sums);
    char count[12];
    rt_format(count, sizeof count, "%d", file_count);
    if (settings.minimize) put_minimized(wide, &sums, count);
    else put_full(wide, &sums, count);
}

void show_disk_space(void) {
    put_words("Total disk space = ");
    put_value(disk_total_text);
    put_words(" bytes; Free disk space = ");
    put_value(disk_free_text);
    put_words(" bytes");
    put_newline();
}
