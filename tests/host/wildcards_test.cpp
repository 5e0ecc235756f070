// The two wildcard dialects: 8.3 names the 4Eh way, long names the 714Eh way.
#include <gtest/gtest.h>

#include "scan/wildcards_host.h"

namespace {

struct match_case {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(ShortDialect, Cases) {
    const match_case cases[] = {
        {"*.*", "TEST", true},
        {"*.*", "TEST.EXE", true},
        {"*", "TEST", true},
        {"*", "TEST.EXE", false},        // '*' alone: names without an extension
        {"*.", "TEST", true},
        {"*.", "TEST.EXE", false},
        {"*.EXE", "TEST.EXE", true},
        {"*.exe", "TEST.EXE", true},     // case does not matter
        {"*.EXE", "TEST.EX", false},
        {"T*.E*", "TEST.EXE", true},
        {"T*ST.EXE", "TOAST.EXE", true}, // what follows '*' in a field is ignored
        {"A?", "A", true},               // '?' also matches the blank padding
        {"A?", "AB", true},
        {"A?", "ABC", false},
        {"???.?", "AB.C", true},
        {"TEST.EXE", "TEST.EXE", true},
        {"TEST.EX?", "TEST.EXE", true},
        {"LONGFILENAME.TXT", "LONGFILE.TXT", true},   // cut to 8.3 as DOS does
        {"A.B.C", "A.B", true},          // the extension ends at the second dot
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*", ".", true},
        {"?", ".", true},                // "." is one character and blanks
        {"?", "..", false},
        {".", ".", true},
        {"..", "..", true},
        {"..", ".", false},
    };
    for (const match_case& c : cases) {
        char form[FCB_NAME_BYTES];
        short_pattern_form(c.pattern, form);
        EXPECT_EQ(short_name_matches(form, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(LongDialect, Cases) {
    const match_case cases[] = {
        {"*.*", "TEST", true},
        {"*.*", "archive.tar.gz", true},
        {"*", "TEST.EXE", true},          // '*' is any run, dots included
        {"*.exe", "Test.EXE", true},
        {"*.exe", "test.exe.bak", false},
        {"*.tar.*", "archive.tar.gz", true},
        {"a*.*", "abc", true},            // a final ".*" may match nothing
        {"x.*", "xy", false},
        {"*.", "README", true},           // a final '.' asks for names without a dot
        {"*.", "read.me", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"?", "\xC3\xA9", true},          // one UTF-8 character
        {"??", "\xC3\xA9", false},
        {"caf?", "caf\xC3\xA9", true},
        {"CAF\xC3\x89", "caf\xC3\xA9", true},   // case folding beyond ASCII
        {"*b*", "abc", true},
        {"*b*", "ac", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"name with blanks*", "name with blanks.txt", true},
        {"*\\*", "back\\slash", true},
        {"test", "TEST", true},
        {"test", "test2", false},
    };
    for (const match_case& c : cases) {
        EXPECT_EQ(long_name_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
    }
}

TEST(LongDialect, EqualIgnoringCase) {
    EXPECT_TRUE(names_equal_ignoring_case("ReadMe.TXT", "readme.txt"));
    EXPECT_FALSE(names_equal_ignoring_case("readme.txt", "readme.txt2"));
    EXPECT_FALSE(names_equal_ignoring_case("a\xFF", "a\xFE"));   // raw bytes stay distinct
    EXPECT_TRUE(long_pattern_matches_all("*.*"));
    EXPECT_TRUE(long_pattern_matches_all("*"));
    EXPECT_FALSE(long_pattern_matches_all("*.c"));
    EXPECT_TRUE(has_wildcards("a?"));
    EXPECT_FALSE(has_wildcards("plain.txt"));
}

}  // namespace
