// Host times as DOS packed dates and times, in local time.
#pragma once
#include <stdint.h>
#include <time.h>

#include "scan/dos_services.h"

// The DOS date and time of a host time (seconds since the epoch), in local time; times
// before 1980 become 1980-01-01 00:00:00, times after 2107 become 2107-12-31 23:59:58.
dos_stamp dos_stamp_of(int64_t seconds);
// Forgets the cached time-zone offsets (tests change TZ).
void reset_dos_date_cache(void);
