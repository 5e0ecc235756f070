// The scripted DOS internals of the drive summary: current-directory-structure entries,
// the CD-ROM extension, the long-name SUBST query and the absolute-read probe, all
// chosen by a test. The free-space, label and version answers come from the scripted
// file services (scripted_dos.h).
#pragma once
#include <stdint.h>

#include "drives/dos_internals.h"

// Forgets everything: no entries (every cds_entry fails), no CD-ROM extension, no
// SUBST answers, every probe fails. Then entries are added in drive order.
void scripted_drives_reset(void);

// The entry of drive_index (0 = A): its path text and attribute word. Drives up to the
// highest one given have entries; those not given read "X:\" with word 0 (not in use).
void scripted_drives_set_entry(uint8_t drive_index, const char* path, uint16_t attributes);

// The CD-ROM extension answers version (0: none answered) and lists drives (0 = A).
void scripted_drives_set_cd(uint16_t version, const uint8_t* drives, uint8_t count);

// query_subst for drive (1 = A) answers 0 with path; others answer error 15.
void scripted_drives_set_subst(uint8_t drive, const char* path);

// absolute_read_probe of drive_index (0 = A) answers result (0 success).
void scripted_drives_set_probe(uint8_t drive_index, int result);

// How often absolute_read_probe was called, so tests see that DOS 7 never probes.
unsigned scripted_drives_probe_count(void);
