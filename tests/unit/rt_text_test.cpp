// The memory and string functions of the run-time surface: results of -1, 0 and 1,
// unsigned byte order, the terminator as a character, overlapping moves.
#include <gtest/gtest.h>

#include <string>

#include "rt/rt.h"

namespace {

// Each row is also run through rt_memcmp, to show that both functions give the same sign for the
// same bytes.
TEST(RtText, ComparisonsGiveMinusOneZeroOrOneInUnsignedByteOrder) {
    struct row { const char* a; const char* b; int expected; };
    const row rows[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1},
        {"abc", "ab", 1},  {"", "", 0},        {"", "a", -1},     {"z", "\x80", -1},
        {"\xC3\xA9", "e", 1}, {"B", "a", -1},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.expected, rt_strcmp(r.a, r.b)) << r.a << " " << r.b;
        // The count takes in a's terminator and is used only when b has that many bytes, so no
        // read passes the end of b. For "ab" and "abc" it is 3, and the terminator against 'c'
        // gives -1; for "abc" and "ab" it is 4, over b's 3, and the row is skipped.
        size_t n = std::string(r.a).size() + 1;
        if (n <= std::string(r.b).size() + 1) {
            EXPECT_EQ(r.expected, rt_memcmp(r.a, r.b, n)) << r.a << " " << r.b;
        }
    }
    EXPECT_EQ(0, rt_memcmp("abc", "abd", 2));
    EXPECT_EQ(0, rt_memcmp("a", "b", 0));
    EXPECT_EQ(-1, rt_strncmp("abc", "abd", 3));
    EXPECT_EQ(0, rt_strncmp("abc", "abd", 2));
}

TEST(RtText, SearchesFindTheFirstOrLastByteAndTheTerminator) {
    const char text[] = "a.b.c";
    EXPECT_EQ(text + 1, rt_strchr(text, '.'));
    EXPECT_EQ(text + 3, rt_strrchr(text, '.'));
    EXPECT_EQ(text + 5, rt_strchr(text, 0));
    EXPECT_EQ(text + 5, rt_strrchr(text, 0));
    EXPECT_EQ(nullptr, rt_strchr(text, 'x'));
    EXPECT_EQ(nullptr, rt_strrchr(text, 'x'));
    const char high[] = "x\xC0y";
    // The byte is passed as 0xC0, while a plain char may hold it as a negative number, so the
    // search has to compare both as bytes.
    EXPECT_EQ(high + 1, rt_strchr(high, 0xC0));
    EXPECT_EQ(5u, rt_strlen(text));
    EXPECT_EQ(0u, rt_strlen(""));
}

TEST(RtText, CopiesFillsAndOverlappingMoves) {
    char buffer[16] = "0123456789";
    // The target starts inside the source, so a plain forward copy would read bytes it had just
    // written and give "0101010789".
    rt_memmove(buffer + 2, buffer, 5);
    EXPECT_STREQ("0101234789", buffer);
    // Here the overlap runs the other way, and a copy from the end would spoil the source.
    rt_memmove(buffer, buffer + 3, 5);
    EXPECT_STREQ("1234734789", buffer);
    rt_memset(buffer, 'x', 3);
    EXPECT_STREQ("xxx4734789", buffer);
    rt_memcpy(buffer, "ab", 2);
    EXPECT_STREQ("abx4734789", buffer);
    EXPECT_EQ(buffer, rt_memcpy(buffer, "zz", 0));
    EXPECT_STREQ("abx4734789", buffer);
    char small[4];
    // The result is the full source length, 6, so a caller sees the cut by comparing it with the
    // buffer size, 4.
    EXPECT_EQ(6u, rt_strlcpy(small, "abcdef", sizeof small));
    EXPECT_STREQ("abc", small);
    EXPECT_EQ('a', rt_tolower('A'));
    EXPECT_EQ('[', rt_tolower('['));
    EXPECT_EQ('Z', rt_toupper('z'));
    // Bytes above ASCII come back unchanged, and as a positive number.
    EXPECT_EQ(0xE9, rt_toupper(0xE9));
}

}  // namespace
