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

// Long names are compared several bytes at a time where both are ASCII: every pair of ASCII
// bytes, at the start, end and middle of such a stretch, folds as the byte itself does
// (only 'A' to 'Z' meet 'a' to 'z'; '@', '[', '`' and '{' stay apart), and a stretch that
// holds another character goes on character by character.
TEST(LongDialect, EqualIgnoringCaseInLongNames) {
    auto folded = [](int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    const std::string base = "name.of.twenty.bytes";
    int wrong = 0;
    for (size_t at : {0u, 7u, 8u, 15u, 16u, 19u}) {
        for (int c = 1; c < 0x80; ++c) {
            for (int d = 1; d < 0x80; ++d) {
                std::string a = base, b = base;
                a[at] = static_cast<char>(c);
                b[at] = static_cast<char>(d);
                wrong += names_equal_ignoring_case(a, b) != (folded(c) == folded(d));
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    struct row { const char* a; const char* b; bool equal; };
    const row rows[] = {
        {"ABCDEFGHIJKLMNOP\xC3\x89", "abcdefghijklmnop\xC3\xA9", true},    // É and é after two stretches
        {"abcdefg\xC3\x89XYZxyz12", "ABCDEFG\xC3\xA9xyzXYZ12", true},      // inside the first one
        {"abcdefgh\xC3\x89", "abcdefgh\xC3\x8A", false},
        {"abcdefghijklmnop", "abcdefghijklmnopq", false},
        {"abcdefghijklmnop", "ABCDEFGHIJKLMNOQ", false},
    };
    for (const row& r : rows) EXPECT_EQ(names_equal_ignoring_case(r.a, r.b), r.equal) << r.a << " / " << r.b;
}

}  // namespace
