// The drive summary: one line per drive from C: on, and a totals line.
#pragma once
#include <stdint.h>

#include "drives/dos_internals.h"

// After read_cd_drives, entry d is non-zero exactly when drive d (0 = A) is a CD-ROM.
extern uint8_t cd_drive_table[DRIVE_LETTER_COUNT];

void drive_summary_screen(void);
// Fills cd_drive_table from the CD-ROM extension's drive list.
void read_cd_drives(void);
