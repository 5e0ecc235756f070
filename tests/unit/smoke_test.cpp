/*
 * Checks that rt_format pads its fields and cuts a nine-character result to seven plus the
 * terminator.
 */
#include <gtest/gtest.h>

#include "rt/rt.h"

TEST(Format, PadsAndCuts) {
    char buf[8];
    rt_format(buf, sizeof buf, "%-5s|%3d", "ab", 7);
    EXPECT_STREQ("ab   | ", buf);
}
