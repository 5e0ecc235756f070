// The listing footer: the entry count, the bytes of the entries, the disk space they
// occupy in whole clusters, and the drive's total and free space.
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "show/junction_line.h"
#include "show/output.h"
#include "show/totals.h"

namespace {

// Sums of the list, in 64 bits whichever free-space call answered: entries of the
// classic one (an emulator's folder mount, a network drive) may pass 4 GiB together too,
// and a sum cut to 32 bits would be no sum of the sizes listed above it.
struct list_sums {
    wide_count total;       // bytes of the entries
    wide_count occupied;    // whole clusters they take, in bytes
};

// Adds one entry's space in whole clusters of unit bytes. The product of clusters and
// cluster size is formed in 32 bits, as DOS counts it, so a file of 4,294,967,295 bytes on
// a drive of 32,768-byte clusters wraps to 0. Host files of 4 GiB and more, which no DOS
// file can be, add their size rounded up to whole clusters in full.
void add_occupied(list_sums* sums, file_size_t size, uint32_t unit) {
    file_size_t clusters = size / unit;
    if (size % unit) ++clusters;
    uint32_t product = static_cast<uint32_t>(clusters) * unit;
    if (size_high(size) == 0) {
        wide_add(&sums->occupied, 0, product);
        return;
    }
    file_size_t rounded = clusters * unit;
    wide_add(&sums->occupied, size_high(rounded), size_low(rounded));
}

void sum_list(list_sums* sums, uint32_t unit) {
    wide_set(&sums->total, 0, 0);
    wide_set(&sums->occupied, 0, 0);
    for (const file_entry* e = file_list; e; e = e->next) {
        wide_add(&sums->total, size_high(e->size), size_low(e->size));
        add_occupied(sums, e->size, unit);
    }
}

// The sums the directory reader gathered, and what they are of.
struct gathered_sums {
    list_sums sums;
    uint32_t  cluster;    // the cluster size they count in; 0: none gathered
    int       entries;    // file_count when they were gathered
} gathered = {{{0, 0}, {0, 0}}, 0, 0};

// The sums of the list for the footer: the gathered ones when they are of this list and
// of this cluster size (taken once: the next footer counts afresh), else a walk.
void sums_for_footer(list_sums* sums) {
    if (gathered.cluster != 0 && gathered.cluster == cluster_bytes && gathered.entries == file_count) {
        *sums = gathered.sums;
    } else {
        sum_list(sums, cluster_bytes ? cluster_bytes : 1);
    }
    forget_list_sums();
}

void put_value(const char* text) { put_text(settings.colorxhead, text); }
void put_words(const char* text) { put_text(settings.colornhead, text); }

void put_minimized(const list_sums* sums, const char* count) {
    char text[WIDE_TEXT_CAP];
    put_value(count);
    put_words(" files: ");
    put_value(format_wide(&sums->total, text));
    put_words(" <");
    put_value(format_wide(&sums->occupied, text));
    put_words(">; Disk: ");
    put_value(disk_free_text);
    put_words(" <");
    put_value(disk_total_text);
    put_words(">");
    put_newline();
}

void put_full(const list_sums* sums, const char* count) {
    char text[WIDE_TEXT_CAP];
    if (!file_list) put_frame_line(settings.colorframe, frame_chars[FRAME_HORIZONTAL]);
    else put_junction_line(frame_chars[FRAME_UP_TEE]);
    put_value(count);
    put_words(" files totalling ");
    put_value(format_wide(&sums->total, text));
    put_words(" bytes, occupying ");
    put_value(format_wide(&sums->occupied, text));
    put_words(" bytes of disk space.");
    put_newline();
    show_disk_space();
}

}  // namespace

void show_footer(void) {
    query_disk_space(group_dir[0]);
    list_sums sums;
    sums_for_footer(&sums);
    char count[12];
    rt_format(count, sizeof count, "%d", file_count);
    if (settings.minimize) put_minimized(&sums, count);
    else put_full(&sums, count);
}

void gather_list_sums(void) {
    gathered.cluster = cluster_size_of(group_dir[0]);
    if (gathered.cluster == 0) return;
    sum_list(&gathered.sums, gathered.cluster);
    gathered.entries = file_count;
}

void forget_list_sums(void) { gathered.cluster = 0; }

void show_disk_space(void) {
    put_words("Total disk space = ");
    put_value(disk_total_text);
    put_words(" bytes; Free disk space = ");
    put_value(disk_free_text);
    put_words(" bytes");
    put_newline();
}
