// The line of one drive: CD-ROM, JOIN and SUBST lines from the structure entry, and
// the measured line of a local or network drive from the extended free-space call or,
// where that fails, from the classic one.
#include "settings/settings.h"
#include "drives/summary_state.h"
#include "rt/rt.h"
#include "scan/dos_services.h"
#include "scan/specs.h"
#include "show/output.h"

namespace {

// Work text of the SUBST and JOIN lines: a prefix and a path.
char kind_text[SUMMARY_PATH_CAP + 16];
// Two buffers, because one call prints both figures and each text must still be there when the
// line is put together.
char wide_total_text[WIDE_TEXT_CAP];
char wide_free_text[WIDE_TEXT_CAP];

const char LOCAL_LINE[] = " %c:   %-12s         %6lu      %04X    %14s %14s";
const char NETWORK_LABEL_LINE[] = " %c:   Network\\%-12s %6lu      %04X    %14s %14s";
const char NETWORK_LINE[] = " %c:   Network Drive        %6lu      %04X    %14s %14s";
const char CDROM_LINE[] = " %c:   CDROM drive, supported by MSCDEX %04X";
const char KIND_TEXT_LINE[] = " %c:   %-32s %04X";
const char DOS_SUBST_LINE[] = " %c:   DOS SUBST-> %s";

// Points root_path and the host's per-drive questions at the drive's root, and tells
// whether its volume supports long names.
bool volume_has_long_names(char letter) {
    // Only the letter changes, and root_path keeps this drive afterwards: show_measured passes it
    // on to ext_free_space.
    root_path[0] = letter;
    focus_directory(root_path);
    return lfn_volume_info(root_path, fs_name_buffer) == 0;
}

// Prints what the caller has just put in kind_text. Padding does not cut: "SUBST => C:\WORK" is 16
// characters and gets 16 spaces, while a text over 32 pushes the attribute word to the right.
void show_kind_text_line(char letter, uint8_t color, uint16_t attributes) {
    put_formatted(color, KIND_TEXT_LINE, letter, kind_text, static_cast<unsigned>(attributes));
    put_newline();
}

void show_subst(uint8_t drive_index, char letter, const cds_record* entry) {
    const char* path = entry->path;
    // The structure entry's path is the fallback when the volume has no long names or the query
    // fails. The query counts drives from 1, so C: (index 2) is asked for as 3.
    if (volume_has_long_names(letter) &&
        query_subst(static_cast<uint8_t>(drive_index + 1), summary_path, sizeof summary_path) == 0)
        path = summary_path;
    rt_format(kind_text, sizeof kind_text, "SUBST => %s", path);
    show_kind_text_line(letter, settings.colordate, entry->attributes);
}

void show_join(char letter, const cds_record* entry) {
    rt_format(kind_text, sizeof kind_text, "JOIN: %s", entry->path);
    show_kind_text_line(letter, settings.colortime, entry->attributes);
}

// 7303h: the 64-bit figures, added to the wide sums.
void show_extended(char letter, bool network, uint16_t attributes,
                   const ext_free_space_record* record) {
    uint32_t cluster = record->sectors_per_cluster * record->bytes_per_sector;
    wide_count total, free_space;
    wide_mul(&total, cluster, record->total_units);
    wide_mul(&free_space, cluster, record->available_units);
    // Local and network drives both count here, unlike in the K sums.
    wide_add(&sum_free, free_space.high, free_space.low);
    wide_add(&sum_total, total.high, total.low);
    format_wide(&total, wide_total_text);
    format_wide(&free_space, wide_free_text);
    put_formatted(network ? settings.colordir : settings.colordefalt,
                  network ? NETWORK_LABEL_LINE : LOCAL_LINE, letter, volume_label,
                  static_cast<unsigned long>(cluster), static_cast<unsigned>(attributes),
                  wide_total_text, wide_free_text);
    put_newline();
}

// 36h: 32-bit figures; only local drives count towards the K sums.
void show_classic(char letter, bool network, uint16_t attributes, const disk_free_record* record) {
    uint32_t cluster = static_cast<uint32_t>(record->sectors_per_cluster) * record->bytes_per_sector;
    // A 32-bit product: 65,525 clusters of 32,768 bytes give 2,147,123,200, within the limit of
    // 4,294,967,295.
    uint32_t total = cluster * record->total_clusters;
    uint32_t free_space = cluster * record->available_clusters;
    format_ulong(total, total_number);
    format_ulong(free_space, free_number);
    if (network) {
        put_formatted(settings.colordir, NETWORK_LINE, letter,
                      static_cast<unsigned long>(cluster), static_cast<unsigned>(attributes),
                      total_number, free_number);
        put_newline();
        return;
    }
    // Dividing before adding keeps the sums small: 2,147,123,200 bytes add 2,147,123, and each
    // drive's remainder is dropped. Once sum_total_k is non-zero, the totals line shows the K sums
    // instead of the wide ones.
    sum_total_k += total / 1000;
    sum_free_k += free_space / 1000;
    put_formatted(settings.colordefalt, LOCAL_LINE, letter, volume_label,
                  static_cast<unsigned long>(cluster), static_cast<unsigned>(attributes),
                  total_number, free_number);
    put_newline();
}

void show_measured(uint8_t drive_index, char letter, bool network, uint16_t attributes) {
    read_volume_label(letter);
    // Called outside the condition because network drives need its side effect too: it sets
    // root_path for the free-space call below.
    bool long_names = volume_has_long_names(letter);
    if (!network && long_names &&
        query_subst(static_cast<uint8_t>(drive_index + 1), summary_path, sizeof summary_path) == 0) {
        // A drive classified as local can still turn out to be a SUBST. It gets no sizes and adds
        // nothing to the sums.
        put_formatted(settings.colordate, DOS_SUBST_LINE, letter, summary_path);
        put_newline();
        return;
    }
    ext_free_space_record extended;
    if (ext_free_space(root_path, &extended) == 0) {
        show_extended(letter, network, attributes, &extended);
        return;
    }
    disk_free_record classic;
    // If this call fails as well, the drive gets no line.
    if (disk_free(static_cast<uint8_t>(drive_index + 1), &classic) == 0)
        show_classic(letter, network, attributes, &classic);
}

}  // namespace

void put_summary_line(uint8_t color, const char* text) {
    put_text(color, text);
    put_newline();
}

void show_drive_line(uint8_t drive_index, char letter, drive_kind kind, const cds_record* entry) {
    switch (kind) {
    case KIND_UNUSED:
        return;
    case KIND_CDROM:
        put_formatted(settings.colorsize, CDROM_LINE, letter, static_cast<unsigned>(entry->attributes));
        put_newline();
        return;
    case KIND_JOIN:
        show_join(letter, entry);
        return;
    case KIND_SUBST:
        show_subst(drive_index, letter, entry);
        return;
    // Only these two kinds are measured, so CD-ROM, JOIN and SUBST drives never reach the totals.
    case KIND_NETWORK:
    case KIND_LOCAL:
        show_measured(drive_index, letter, kind == KIND_NETWORK, entry->attributes);
        return;
    }
}
