// DOS dates for a listing of many files, in local time. The local-time offset at the
// start of every UTC day of the DOS years is looked up once and kept in one byte (in
// quarter hours): a day whose start and end have the same offset has it throughout (a
// time zone changes its offset a few times a year at most, never twice in one day and
// back). Only a day of a change, or of an offset that is no whole number of quarter hours,
// is looked up per quarter hour (changes fall on such boundaries). A folder whose dates
// span decades thus costs one localtime call per day boundary of its files' days, and
// the table, a byte a day, stays small enough to stay in the processor's cache. The
// calendar date is computed from the local day number once a day and kept (two bytes a day).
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

// a / B rounded down; B is a constant of the code, so the division is a multiplication.
template <int64_t B>
int64_t floor_div(int64_t a) {
    int64_t q = a / B;
    return (a % B != 0 && a < 0) ? q - 1 : q;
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
    int64_t slot = floor_div<SLOT_SECONDS>(seconds);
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
    int64_t index = floor_div<SECONDS_PER_DAY>(seconds) - FIRST_DAY;
    if (index < 0 || index >= DAY_COUNT) return quarter_offset(seconds);
    uint8_t start = day_start(index);
    if (start == START_ODD || start != day_start(index + 1)) return quarter_offset(seconds);
    return (start - OFFSET_BIAS) * SLOT_SECONDS;
}

// The local seconds of the DOS years: 1980-01-01 00:00:00 up to 2108-01-01 00:00:00,
// which is less than 2^32 seconds later, so the calendar is reckoned in 32 bits.
enum : int64_t { FIRST_DOS_SECOND = 315532800, END_DOS_SECOND = 4354819200 };
// Days from 0000-03-01 (the start of a 400-year era of the proleptic Gregorian calendar,
// counted from March so that the leap day ends a year) to 1980-01-01.
enum : uint32_t { ERA_DAYS_TO_1980 = 719468 + 3652 };

// The DOS date word of a day counted from 1980-01-01.
uint16_t reckon_dos_date(uint32_t day) {
    uint32_t days = day + ERA_DAYS_TO_1980;
    uint32_t era = days / 146097;
    uint32_t day_of_era = days - era * 146097;
    uint32_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    uint32_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    uint32_t shifted_month = (5 * day_of_year + 2) / 153;
    uint32_t day_of_month = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    uint32_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    uint32_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day_of_month);
}

// The date words of the DOS days, each reckoned when first asked for: the files of a folder
// whose dates span years fall on a new day nearly every time. 0, which no date word is (its
// day of the month is 1 to 31), marks a day not reckoned yet.
enum : uint32_t { DOS_DAYS = (END_DOS_SECOND - FIRST_DOS_SECOND) / 86400 };
uint16_t dos_dates[DOS_DAYS];

uint16_t dos_date_of_day(uint32_t day) {
    uint16_t& date = dos_dates[day];
    if (date == 0) date = reckon_dos_date(day);
    return date;
}

}  // namespace

dos_stamp dos_stamp_of(int64_t seconds) {
    int64_t local = seconds + local_offset(seconds);
    dos_stamp stamp;
    if (local < FIRST_DOS_SECOND) {
        stamp.date = (1 << 5) | 1;
        stamp.time = 0;
        return stamp;
    }
    if (local >= END_DOS_SECOND) {
        stamp.date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);
        stamp.time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
        return stamp;
    }
    uint32_t since_1980 = static_cast<uint32_t>(local - FIRST_DOS_SECOND);
    uint32_t day = since_1980 / 86400;
    uint32_t second = since_1980 - day * 86400;
    stamp.date = dos_date_of_day(day);
    stamp.time = static_cast<uint16_t>((second / 3600 << 11) | (second / 60 % 60 << 5) | (second % 60 / 2));
    return stamp;
}

void reset_dos_date_cache(void) {
    for (uint8_t& start : day_starts) start = START_UNKNOWN;
    for (quarter_slot& entry : quarters) entry = quarter_slot();
    zone_read = false;
}
