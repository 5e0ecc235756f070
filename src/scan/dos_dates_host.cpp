// DOS dates for a listing of many files, in local time. The local-time offset at the
// start of every UTC day of the DOS years is looked up once and kept in one byte (in
// quarter hours): a day whose start and end have the same offset has it throughout (a
// time zone changes its offset a few times a year at most, never twice in one day and
// back). Only a day of a change, or of an offset that is no whole number of quarter hours,
// is looked up per quarter hour (changes fall on such boundaries). A folder whose dates
// span decades thus costs one localtime call per day boundary of its files' days, and
// the table, a byte a day, stays small enough to stay in the processor's cache. The
// calendar date is computed from the day number.
#include "scan/dos_dates_host.h"

namespace {

enum : int64_t { SLOT_SECONDS = 900, SECONDS_PER_DAY = 86400 };
// The days of the table: 1979-12-30 to 2108-01-02, the DOS years and a day or two around.
enum : int64_t { FIRST_DAY = 3650, DAY_COUNT = 46757 };
enum { QUARTER_SLOTS = 256 };
// A day start's byte: 0 not looked up yet (so the table needs no clearing), 1 an offset
// the byte cannot hold, else OFFSET_BIAS plus the offset in quarter hours.
enum : uint8_t { START_UNKNOWN = 0, START_ODD = 1 };
enum : int64_t { OFFSET_BIAS = 128 };

struct quarter_slot {
    int64_t slot = INT64_MIN;    // UTC quarter hour this entry is for
    int64_t offset = 0;          // local time minus UTC, seconds
};

uint8_t day_starts[DAY_COUNT + 1];   // the offset at each day's start
quarter_slot quarters[QUARTER_SLOTS];
bool zone_read = false;

int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t offset_at(int64_t seconds) {
    if (!zone_read) {
        tzset();
        zone_read = true;
    }
    time_t moment = static_cast<time_t>(seconds);
    struct tm local;
    return localtime_r(&moment, &local) ? local.tm_gmtoff : 0;
}

int64_t quarter_offset(int64_t seconds) {
    int64_t slot = floor_div(seconds, SLOT_SECONDS);
    quarter_slot& entry = quarters[static_cast<uint64_t>(slot) % QUARTER_SLOTS];
    if (entry.slot != slot) {
        entry.offset = offset_at(slot * SLOT_SECONDS);
        entry.slot = slot;
    }
    return entry.offset;
}

// The byte of the offset at the start of a day of the table.
uint8_t day_start(int64_t index) {
    uint8_t& start = day_starts[index];
    if (start == START_UNKNOWN) {
        int64_t offset = offset_at((FIRST_DAY + index) * SECONDS_PER_DAY);
        int64_t biased = offset / SLOT_SECONDS + OFFSET_BIAS;
        bool fits = offset % SLOT_SECONDS == 0 && biased > START_ODD && biased <= UINT8_MAX;
        start = fits ? static_cast<uint8_t>(biased) : uint8_t{START_ODD};
    }
    return start;
}

int64_t local_offset(int64_t seconds) {
    int64_t index = floor_div(seconds, SECONDS_PER_DAY) - FIRST_DAY;
    if (index < 0 || index >= DAY_COUNT) return quarter_offset(seconds);
    uint8_t start = day_start(index);
    if (start == START_ODD || start != day_start(index + 1)) return quarter_offset(seconds);
    return (start - OFFSET_BIAS) * SLOT_SECONDS;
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
    for (uint8_t& start : day_starts) start = START_UNKNOWN;
    for (quarter_slot& entry : quarters) entry = quarter_slot();
    zone_read = false;
}
