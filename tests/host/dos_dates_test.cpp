// Host times as DOS dates: the cached conversion against localtime_r itself, in zones with
// and without summer time, on whole hours, half and quarter hours, for times spread over
// the whole DOS range in random order (every lookup a new day) and for the seconds around
// each change of offset.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <random>
#include <vector>

#include "scan/dos_dates_host.h"

namespace {

// What a DOS stamp of a host time is, from localtime_r alone.
dos_stamp expected_stamp(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm local;
    localtime_r(&t, &local);
    int year = local.tm_year + 1900;
    if (year < 1980) return dos_stamp{0, (1 << 5) | 1};
    if (year > 2107) {
        return dos_stamp{static_cast<uint16_t>((23 << 11) | (59 << 5) | 29),
                         static_cast<uint16_t>((127 << 9) | (12 << 5) | 31)};
    }
    return dos_stamp{static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)),
                     static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday)};
}

// The moments at which the zone's offset changes between two times, found hour by hour
// and then to the second.
std::vector<int64_t> changes_between(int64_t from, int64_t to) {
    auto offset = [](int64_t seconds) {
        time_t t = static_cast<time_t>(seconds);
        struct tm local;
        localtime_r(&t, &local);
        return local.tm_gmtoff;
    };
    std::vector<int64_t> changes;
    for (int64_t t = from; t < to; t += 3600) {
        if (offset(t) == offset(t + 3600)) continue;
        int64_t low = t, high = t + 3600;
        while (high - low > 1) {
            int64_t middle = low + (high - low) / 2;
            if (offset(middle) == offset(low)) low = middle;
            else high = middle;
        }
        changes.push_back(high);
    }
    return changes;
}

class DosDates : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        setenv("TZ", GetParam(), 1);
        tzset();
        reset_dos_date_cache();
    }
    void TearDown() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        reset_dos_date_cache();
    }
    static void expect_same(int64_t seconds) {
        dos_stamp got = dos_stamp_of(seconds), want = expected_stamp(seconds);
        ASSERT_EQ(want.date, got.date) << GetParam() << " at " << seconds;
        ASSERT_EQ(want.time, got.time) << GetParam() << " at " << seconds;
    }
};

TEST_P(DosDates, TimesSpreadOverDecadesInRandomOrder) {
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int64_t> any(252460800, 4354819200);   // 1978 to 2108
    for (int i = 0; i < 200000; ++i) expect_same(any(random));
}

TEST_P(DosDates, TheSecondsAroundEveryChangeOfOffset) {
    for (int64_t change : changes_between(946684800, 1262304000)) {   // 2000 to 2010
        for (int64_t d = -3; d <= 3; ++d) expect_same(change + d);
        for (int64_t d : {-86400, -43200, -900, 899, 900, 43200, 86400}) expect_same(change + d);
    }
    expect_same(315532800 - 1);   // the last second before 1980 in UTC
}

INSTANTIATE_TEST_SUITE_P(Zones, DosDates,
                         ::testing::Values("UTC0", "EST5EDT,M3.2.0,M11.1.0", "<+0530>-5:30",
                                           "<+1345>-13:45<+1445>,M9.5.0/2:45,M4.1.0/3:45",
                                           "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1"));

}  // namespace
