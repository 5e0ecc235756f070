// The 64-bit counter and the comma-grouped number formatters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "show/totals.h"

namespace {

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t value_of(const wide_count& c) { return (uint64_t{c.high} << 32) | c.low; }

// wide_set takes the high half first. For example, 1 << 32 is stored as high 1 and low 0.
wide_count wide_of(uint64_t v) {
    wide_count c;
    wide_set(&c, static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v));
    return c;
}

std::string ulong_text(uint32_t v) {
    char text[ULONG_TEXT_CAP];
    // The result becomes a std::string before the local buffer goes away, so a pointer into that
    // buffer does not outlive it.
    return format_ulong(v, text);
}

std::string wide_text(uint64_t v) {
    char text[WIDE_TEXT_CAP];
    wide_count c = wide_of(v);
    return format_wide(&c, text);
}

TEST(FormatUlong, GroupsByThousands) {
    // Groups after the first need all three digits: 1000020 must give 1,000,020, with the zeros
    // kept.
    struct { uint32_t value; const char* text; } cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {1001, "1,001"}, {1010, "1,010"},
        {65536, "65,536"}, {100500, "100,500"}, {1000020, "1,000,020"}, {12000345, "12,000,345"},
        {999999, "999,999"}, {1000000, "1,000,000"}, {100000000, "100,000,000"},
        {4294967295u, "4,294,967,295"},
        // a first group of one, two and three digits, with and without zeros in it
        {10, "10"}, {42, "42"}, {99, "99"}, {100, "100"}, {105, "105"}, {5007, "5,007"},
        {12345, "12,345"}, {99000, "99,000"}, {123456789, "123,456,789"}, {20090001, "20,090,001"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, ulong_text(c.value)) << c.value;
}

// The bound is 4294967295 * 10^9. That value is still written in full; one more gives an empty
// text.
TEST(FormatWide, GroupsAllTwentyDigitsAndStopsAboveTheBound) {
    EXPECT_EQ("0", wide_text(0));
    EXPECT_EQ("999", wide_text(999));
    EXPECT_EQ("4,294,967,295", wide_text(0xFFFFFFFFu));
    EXPECT_EQ("4,294,967,296", wide_text(uint64_t{1} << 32));
    EXPECT_EQ("1,000,000,000", wide_text(1000000000));
    EXPECT_EQ("1,000,000,007", wide_text(1000000007));
    EXPECT_EQ("5,368,709,120", wide_text(uint64_t{5} << 30));
    EXPECT_EQ("4,294,967,295,000,000,000", wide_text(4294967295000000000ull));
    EXPECT_EQ("", wide_text(4294967295000000001ull));
    EXPECT_EQ("", wide_text(~uint64_t{0}));
}

// Compares the ungrouped digits with std::to_string. The values are the same on each run, because
// unsigned overflow simply wraps.
TEST(FormatWide, MatchesPlainDecimalOverManyValues) {
    uint64_t v = 1;
    for (int i = 0; i < 400; ++i) {
        v = v * 6364136223846793005ull + 1442695040888963407ull;
        // The remainder is taken before the shift and so stays within the bound; shifts of 0 to 59
        // then vary the number of digits.
        uint64_t x = v % 4294967295000000001ull >> (i % 60);
        char digits[WIDE_DIGITS_CAP];
        wide_count c = wide_of(x);
        EXPECT_EQ(std::to_string(x), wide_to_digits(digits, &c));
    }
}

TEST(GroupDigits, RightAlignsAtIndex29) {
    char out[31];
    // The filler makes a missing terminator show.
    std::memset(out, 'x', sizeof out);
    char* empty = group_digits("", out);
    // The terminator sits at index 30, so no digits at all means a pointer straight to it.
    EXPECT_EQ(out + 30, empty);
    EXPECT_EQ('\0', *empty);

    char* grouped = group_digits("1234567", out);
    EXPECT_STREQ("1,234,567", grouped);
    // Seven digits and two commas take 9 characters, from index 21 to 29.
    EXPECT_EQ(out + 30 - 9, grouped);
    EXPECT_STREQ("123", group_digits("123", out));
    EXPECT_STREQ("1,000", group_digits("1000", out));
}

TEST(WideCount, AddCarriesAndWraps) {
    wide_count c;
    wide_set(&c, 0, 0xFFFFFFFFu);
    // The low half overflows to 0 and carries 1 into the high half.
    wide_add(&c, 0, 1);
    EXPECT_EQ(uint64_t{1} << 32, value_of(c));
    // No carry here: high 1 + 2 = 3, with all low bits set.
    wide_add(&c, 2, 0xFFFFFFFFu);
    EXPECT_EQ((uint64_t{4} << 32) - 1, value_of(c));
    wide_set(&c, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // Past the largest 64-bit value the count wraps, so adding 2 to it leaves 1.
    wide_add(&c, 0, 2);
    EXPECT_EQ(1u, value_of(c));
}

TEST(WideCount, MultiplyIsExact) {
    const uint32_t values[] = {0, 1, 2, 0xFFFF, 0x10000, 0x12345678, 32768, 131072,
                               0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (uint32_t a : values) {
        for (uint32_t b : values) {
            wide_count c;
            // Old contents that must not leak into the product: wide_mul replaces the count
            // instead of adding to it.
            wide_set(&c, 7, 7);
            wide_mul(&c, a, b);
            EXPECT_EQ(uint64_t{a} * b, value_of(c)) << a << " x " << b;
        }
    }
}

TEST(FormatSize, WholeHostSizes) {
    char text[WIDE_TEXT_CAP];
    EXPECT_STREQ("0", format_size(0, text));
    EXPECT_STREQ("4,294,967,295", format_size(4294967295u, text));
    // The first size that no longer fits in 32 bits.
    EXPECT_STREQ("4,294,967,296", format_size(file_size_t{1} << 32, text));
    EXPECT_STREQ("5,368,709,120", format_size(file_size_t{5} << 30, text));
}

}  // namespace
