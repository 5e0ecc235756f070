// The drive summary screen: headings, one line per drive from C: until the drive table
// ends, and the totals line of the drives it could measure.
#include "drives/drives.h"

#include "run/exit.h"
#include "settings/settings.h"
#include "drives/summary_state.h"
#include "rt/rt.h"
#include "scan/dos_services.h"
#include "show/output.h"
#include "show/totals.h"

wide_count sum_total;
wide_count sum_free;
uint32_t   sum_total_k = 0;
uint32_t   sum_free_k = 0;
char       summary_path[SUMMARY_PATH_CAP];
char*      total_number = nullptr;
char*      free_number = nullptr;

namespace {

// The first version with the 88-byte directory-structure entries is DOS 4.0; the test
// is against 3.31 (major 3, minor 49), which itself is refused.
const uint16_t DOS_3_31 = 0x0331;
const uint8_t  FIRST_DRIVE = 2;   // C:, 0 = A

const char* const HEADING_LINES[] = {
    "Disk                       cluster  attribute   total size of  free space on      ",
    "Drive   Device Type         size    hex value     partition      partition        ",
    "----- -------------------  -------  ---------   -------------  -------------      ",
};

char* make_number_text() {
    char* text = static_cast<char*>(rt_alloc(ULONG_TEXT_CAP));
    if (!text) exit_program(EXIT_NO_MEMORY, nullptr);
    return format_ulong(0, text);
}

void release_number_texts() {
    rt_free(total_number);
    rt_free(free_number);
    total_number = nullptr;
    free_number = nullptr;
}

void start_summary() {
    total_number = make_number_text();
    free_number = make_number_text();
    wide_set(&sum_total, 0, 0);
    wide_set(&sum_free, 0, 0);
    sum_total_k = 0;
    sum_free_k = 0;
    summary_path[0] = '\0';
}

void show_headings() {
    put_frame_line(settings.colorframe, '*');
    put_summary_line(settings.colornhead,
                     "                               Disk Drive Summary                              ");
    put_frame_line(settings.colorframe, '=');
    for (const char* line : HEADING_LINES) put_summary_line(settings.colornhead, line);
}

// Whether entry still belongs to the drive table: its path begins with the drive's
// letter, a colon and a backslash. Entries that stand for another place hold that
// place instead: a SUBST or JOIN drive the folder it stands for, beginning with another
// drive's letter; a network or CD-ROM drive its redirector path, beginning with two
// backslashes. They are taken too, or the table would end at the first such drive.
bool entry_in_table(uint8_t drive, const cds_record* entry) {
    const char* path = entry->path;
    if (path[0] == 'A' + drive && path[1] == ':' && path[2] == '\\') return true;
    if (entry->attributes & (DRIVE_SUBST | DRIVE_JOIN))
        return path[0] >= 'A' && path[0] <= 'Z' && path[1] == ':' && path[2] == '\\';
    bool redirected = (entry->attributes & DRIVE_NETWORK) || cd_drive_table[drive];
    return redirected && path[0] == '\\' && path[1] == '\\';
}

void show_drives() {
    for (uint8_t drive = FIRST_DRIVE; drive < DRIVE_LETTER_COUNT; ++drive) {
        char letter = static_cast<char>('a' + drive);
        cds_record entry;
        if (cds_entry(drive, &entry) != 0) return;
        entry.path[CDS_PATH_CAP - 1] = '\0';
        if (!entry_in_table(drive, &entry)) return;
        show_drive_line(drive, letter, classify_drive(drive, entry.attributes), &entry);
    }
}

void show_totals() {
    put_frame_line(settings.colorframe, '*');
    put_text(settings.colornhead, " Total Physical Disk Space Stats           ");
    if (sum_total_k != 0) {
        format_ulong(sum_total_k, total_number);
        format_ulong(sum_free_k, free_number);
        put_formatted(settings.colorxhead, "%14sK%14sK", total_number, free_number);
    } else {
        char total_text[WIDE_TEXT_CAP];
        char free_text[WIDE_TEXT_CAP];
        format_wide(&sum_total, total_text);
        format_wide(&sum_free, free_text);
        put_formatted(settings.colorxhead, "    %14s %14s", total_text, free_text);
    }
    put_newline();
}

}  // namespace

void drive_summary_screen(void) {
    start_summary();
    if (os_version < DOS_3_31) {
        put_summary_line(settings.colornhead, "Drive info requires MSDOS 3.31 or greater");
        release_number_texts();
        return;
    }
    read_cd_drives();
    show_headings();
    show_drives();
    show_totals();
    release_number_texts();
}
