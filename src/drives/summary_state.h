// The drive summary's own state and phases: the sums of the totals line, the shared
// path buffer, the kind of a drive and the writing of its line.
#pragma once
#include <stdint.h>

#include "drives/dos_internals.h"
#include "rt/build_types.h"
#include "show/totals.h"

// One DOS sector for the probe, or a whole host path for the SUBST query.
enum { SUMMARY_PATH_CAP = PATH_CAP > 512 ? PATH_CAP : 512 };

extern wide_count sum_total;     // total bytes of the drives measured by 7303h
extern wide_count sum_free;      // free bytes of the drives measured by 7303h
extern uint32_t   sum_total_k;   // total bytes / 1000 of local drives measured by 36h
extern uint32_t   sum_free_k;    // free bytes / 1000 of local drives measured by 36h
extern char       summary_path[SUMMARY_PATH_CAP];   // SUBST path; probe transfer buffer

// What a drive is, decided in this order: CD-ROM, not in use, JOIN, SUBST, network,
// local.
enum drive_kind : uint8_t {
    KIND_UNUSED,
    KIND_CDROM,
    KIND_JOIN,
    KIND_SUBST,
    KIND_NETWORK,
    KIND_LOCAL,
};

// The kind of drive_index (0 = A) with its attribute word; may probe the drive with
// one absolute read under DOS versions before 7.00.
drive_kind classify_drive(uint8_t drive_index, uint16_t attributes);

// The one line of a drive in use (or none for a drive whose sizes cannot be read).
// letter is the lower-case letter of the output, entry the drive's structure entry.
void show_drive_line(uint8_t drive_index, char letter, drive_kind kind, const cds_record* entry);

// Writes a summary line: text in color, then the line end.
void put_summary_line(uint8_t color, const char* text);

extern char* total_number;   // the two number texts of a classic measurement
extern char* free_number;    // (ULONG_TEXT_CAP bytes each, allocated by the summary)
