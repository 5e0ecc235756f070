// DOS dates for a listing of many files: the local-time offset is looked up once per
// quarter hour of UTC time (time-zone changes fall on such boundaries) and cached, and the
// calendar date is computed from the day number, so a large folder costs few localtime
// calls.
#include "scan/dos_dates_host.h"

namespace {

enum : int64_t { SLOT_SECONDS = 900, SECONDS_PER_DAY = 86400 };
enum { CACHE_SLOTS = 256 };

struct offset_slot {
    int64_t slot = INT64_MIN;   // UTC quarter hour this entry is for
    int64_t offset = 0;         // local time minus UTC, seconds
};

offset_slot offsets[CACHE_SLOTS];
bool zone_read = false;

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t local_offset(int64_t seconds) {
    if (!zone_read) {
        tzset();
        zone_read = true;
    }
    int64_t slot = floor_div(seconds, SLOT_SECONDS);
    offset_slot& entry = offsets[static_cast<uint64_t>(slot) % CACHE_SLOTS];
    if (entry.slot != slot) {
        time_t start = static_cast<time_t>(slot * SLOT_SECONDS);
        struct tm local;
        entry.offset = localtime_r(&start, &local) ? local.tm_gmtoff : 0;
        entry.slot = slot;
    }
    return entry.offset;
}

// Year, month and day of a day number counted from 1970-01-01 (proleptic Gregorian).
void civil_from_days(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    days += 719468;
    int64_t era = floor_div(days, 146097);
    int64_t day_of_era = days - era * 146097;
    int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    int64_t shifted_month = (5 * day_of_year + 2) / 153;
    *day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    *month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    *year = year_of_era + era * 400 + (*month <= 2 ? 1 : 0);
}

}  // namespace

dos_stamp dos_stamp_of(int64_t seconds) {
    int64_t local = seconds + local_offset(seconds);
    int64_t days = floor_div(local, SECONDS_PER_DAY);
    int64_t second_of_day = local - days * SECONDS_PER_DAY;
    // The files of one folder mostly share their day: its calendar date is kept.
    static int64_t last_days = INT64_MIN, last_year = 0;
    static unsigned last_month = 0, last_day = 0;
    if (days != last_days) {
        civil_from_days(days, &last_year, &last_month, &last_day);
        last_days = days;
    }
    int64_t year = last_year;
    unsigned month = last_month, day = last_day;
    dos_stamp stamp;
    if (year < 1980) {
        stamp.date = (1 << 5) | 1;
        stamp.time = 0;
    } else if (year > 2107) {
        stamp.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        stamp.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    } else {
        unsigned second = static_cast<unsigned>(second_of_day);   // below 86400
        unsigned hours = second / 3600;
        unsigned minutes = second / 60 % 60;
        unsigned halves = second % 60 / 2;
        stamp.date = static_cast<uint16_t>((static_cast<unsigned>(year - 1980) << 9) | (month << 5) | day);
        stamp.time = static_cast<uint16_t>((hours << 11) | (minutes << 5) | halves);
    }
    return stamp;
}

void reset_dos_date_cache(void) {
    for (offset_slot& entry : offsets) entry = offset_slot();
    zone_read = false;
}
