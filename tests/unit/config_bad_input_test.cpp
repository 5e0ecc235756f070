// Nothing in a configuration file can crash the reader or write past a buffer: binary
// bytes, NUL bytes, lines of any length, a million lines, numbers of thousands of digits,
// keys and patterns at and past their limits. Malformed lines change nothing.
#include <climits>
#include <cstring>
#include <string>

#include "config_fixture.h"

namespace {

// Every table entry is a terminated text within its room and every count within its limit.
void expect_tables_sound() {
    EXPECT_LE(ext_color_count, EXT_COLOR_LIMIT);
    EXPECT_LE(tree_color_count, TREE_COLOR_LIMIT);
    EXPECT_LE(exclude_spec_count, unsigned{EXCLUDE_LIMIT});
    for (int i = 0; i < ext_color_count; ++i) {
        EXPECT_NE(nullptr, std::memchr(ext_colors[i].pattern, 0, EXT_PATTERN_CAP));
        EXPECT_EQ('.', ext_colors[i].pattern[0]);
    }
    for (unsigned i = 0; i < exclude_spec_count; ++i)
        EXPECT_NE(nullptr, std::memchr(exclude_specs[i], 0, EXCLUDE_TEXT_CAP));
    EXPECT_NE(nullptr, std::memchr(batch_before, 0, BATCH_TEXT_CAP));
    EXPECT_NE(nullptr, std::memchr(batch_after, 0, BATCH_TEXT_CAP));
}

std::string repeat(const std::string& text, size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) all += text;
    return all;
}

TEST_F(ConfigTest, BinaryBytesOfEveryValue) {
    std::string bytes;
    uint32_t state = 0x2545F491u;
    for (int i = 0; i < (1 << 20); ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    for (int b = 0; b < 256; ++b) bytes += std::string(1, '.') + static_cast<char>(b) + "=1\n";
    read_text(bytes);
    expect_tables_sound();
}

TEST_F(ConfigTest, NulBytesDoNotEndTheFileOrJoinLines) {
    read_text(std::string("ucase=1\0sort=3\n", 15) + std::string("\0format=0\n", 10) +
              "minimize=1\n");
    EXPECT_EQ(1, settings.ucase);       // the value ends before the NUL
    EXPECT_EQ(SORT_NAME, settings.sort);             // what follows the NUL is no line of its own
    EXPECT_EQ(FORMAT_FOUR_COLUMNS, settings.format); // a NUL first makes the key match nothing
    EXPECT_EQ(1, settings.minimize);    // the lines after a NUL are still read
}

TEST_F(ConfigTest, ALineOfAMillionCharacters) {
    read_text(repeat("ab=;.:!x ", 111112) + "\nucase=1\n");
    expect_tables_sound();
    EXPECT_EQ(1, settings.ucase);
}

TEST_F(ConfigTest, AMillionLinesOfEachKind) {
    read_text(repeat(".X=1\n:2\n!*.bak\ncolorlogo=3\n; note\n\n", 1000000));
    EXPECT_EQ(EXT_COLOR_LIMIT, ext_color_count);
    EXPECT_EQ(TREE_COLOR_LIMIT, tree_color_count);
    EXPECT_EQ(unsigned{EXCLUDE_LIMIT}, exclude_spec_count);
    EXPECT_EQ(3, settings.colorlogo);
    expect_tables_sound();
}

struct number_case {
    std::string value;   // what follows "colorlogo="
    uint8_t expected;
};

TEST_F(ConfigTest, NumbersOfThousandsOfDigitsOrSigns) {
    const number_case cases[] = {
        {std::string(5000, '9'), 255},                 // saturates like strtoul
        {"0x" + std::string(5000, 'F'), 255},
        {"-" + std::string(5000, '9'), 255},
        {std::string(3000, '-') + "7", 0},             // one sign at most
        {std::string(3000, '+') + "7", 0},
        {std::string(5000, '0') + "17", 0},            // the first piece holds zeros only
        {std::string(150, ' ') + "42", 42},
        {std::string(189, '1'), 255},                  // the longest value a piece holds
    };
    for (const number_case& c : cases) {
        settings = default_settings;
        read_text("colorlogo=" + c.value + "\n");
        EXPECT_EQ(c.expected, settings.colorlogo) << c.value.substr(0, 8);
    }
}

// The line functions themselves take texts of any length.
TEST_F(ConfigTest, LineFunctionsReadNumbersOfThousandsOfDigits) {
    std::string key = "colorlogo=" + std::string(5000, '0') + "17";   // octal 17
    apply_key_line(key.data());
    EXPECT_EQ(15, settings.colorlogo);
    std::string huge = "colordir=-" + std::string(5000, '7');
    apply_key_line(huge.data());
    EXPECT_EQ(255, settings.colordir);
    std::string long_key = std::string(5000, 'k') + "=1";
    apply_key_line(long_key.data());
    apply_ext_line((".LONGPATTERN" + std::string(5000, 'p') + "=0x" + std::string(4000, '0') +
                    "1F").c_str());
    apply_tree_line((":" + std::string(5000, '0') + "10").c_str());
    ASSERT_EQ(1, ext_color_count);
    EXPECT_STREQ(".LONGP", ext_colors[0].pattern);
    EXPECT_EQ(31, ext_colors[0].attr);
    ASSERT_EQ(1, tree_color_count);
    EXPECT_EQ(8, tree_colors[0]);
    settings_record expected = default_settings;
    expected.colorlogo = 15;
    expected.colordir = 255;
    EXPECT_EQ(0, std::memcmp(&expected, &settings, sizeof settings));
}

TEST_F(ConfigTest, KeysAndPatternsAtAndPastTheirLimits) {
    std::string text;
    text += "ucase" + std::string(192, 'x') + "=1\n";   // 199 characters, no key
    text += "ucase" + std::string(400, '?') + "=1\n";   // pieces, no key
    text += "." + std::string(196, '*') + "=7\n";       // 199 characters: a pattern of 6
    text += ".ABCDEF=8\n.ABCDE=9\n.ABCD=10\n.=11\n";
    text += ":" + std::string(197, '5') + "\n";         // 198 characters
    read_text(text);
    EXPECT_EQ(0, settings.ucase);
    ASSERT_EQ(5, ext_color_count);
    EXPECT_STREQ(".*****", ext_colors[0].pattern);
    EXPECT_EQ(7, ext_colors[0].attr);
    EXPECT_STREQ(".ABCDE", ext_colors[1].pattern);
    EXPECT_STREQ(".ABCDE", ext_colors[2].pattern);
    EXPECT_STREQ(".ABCD", ext_colors[3].pattern);
    EXPECT_STREQ(".", ext_colors[4].pattern);
    EXPECT_EQ(11, ext_colors[4].attr);
    ASSERT_EQ(1, tree_color_count);
    EXPECT_EQ(255, tree_colors[0]);
    expect_tables_sound();
}

TEST_F(ConfigTest, ArgumentLinesPastEveryLimit) {
    std::string text;
    text += "!" + std::string(300, '[') + "\n";
    text += "! [" + std::string(300, 'b') + " ]" + std::string(300, 'a') + "\n";
    text += "!" + std::string(198, '"') + "\n";
    text += "!*." + std::string(190, 'e') + " !.c -" + std::string(150, 'o') + "\n";
    read_text(text);
    expect_tables_sound();
    EXPECT_EQ(std::string(37, 'b'), batch_before);
    ASSERT_EQ(1u, exclude_spec_count);
    EXPECT_STREQ(".c", exclude_specs[0]);
}

TEST(NumberReader, ReadsLikeStrtoulWithBaseZero) {
    struct {
        const char* text;
        unsigned long value;
        size_t used;   // characters taken
    } cases[] = {
        {"42", 42, 2},           {"  \t+42x", 42, 6},   {"-1", ULONG_MAX, 2},
        {"-0x10", 0UL - 16, 5},  {"0x1fG", 31, 4},      {"0X", 0, 1},
        {"0xg", 0, 1},           {"017", 15, 3},        {"019", 1, 2},
        {"0", 0, 1},             {"", 0, 0},            {"- 5", 0, 0},
        {"+-5", 0, 0},           {"x", 0, 0},           {"4294967295", 4294967295UL, 10},
        {"99999999999999999999999999", ULONG_MAX, 26},
        {"-99999999999999999999999999", ULONG_MAX, 27},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(c.value, rt_strtoul(c.text, &end, 0)) << c.text;
        EXPECT_EQ(c.used, static_cast<size_t>(end - c.text)) << c.text;
    }
}

}  // namespace
