// The lines of zavl.ini as the reader handles them: key lines, extension lines, tree
// lines and argument lines, each read from a real file through read_config_file.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "scan/file_list.h"

namespace {

struct key_case {
    const char* line;                  // the line as written in the file
    uint8_t settings_record::*field;   // the one field it changes, or null for none
    uint8_t expected;                  // the field's value afterwards
};

// Every case also checks that no other field moved.
const key_case key_cases[] = {
    {"COLOR=0", &settings_record::color, 0},                // keys ignore case
    {"col*=5", &settings_record::color, 5},                 // first key in table order
    {"color*=7", &settings_record::colorlogo, 7},           // color* does not match color
    {"*=9", &settings_record::ucase, 9},                    // the first key of all
    {"?ort=3", &settings_record::sort, 3},
    {"showshrfiles=1", &settings_record::showSHRfiles, 1},
    {"format=0x3", &settings_record::format, 3},            // hexadecimal
    {"format=0X1f", &settings_record::format, 31},
    {"format=010", &settings_record::format, 8},            // octal
    {"format=08", &settings_record::format, 0},             // octal stops at the 8
    {"pause=yes", &settings_record::pause, 0},              // no digits give 0
    {"sort =2", nullptr, 0},                                // the key ends in a blank
    {"sort= 2", &settings_record::sort, 2},                 // the number skips blanks
    {"sort=\t4", &settings_record::sort, 4},
    {" ucase=1", nullptr, 0},                               // a leading blank
    {"ucase=1 ; upper case", &settings_record::ucase, 1},   // comment and blank removed
    {"ucase=1   ", &settings_record::ucase, 1},
    {"ucase=1;", &settings_record::ucase, 1},
    {"ucase;=1", nullptr, 0},                               // the comment took the '='
    {"colorlogo=256", &settings_record::colorlogo, 0},      // low 8 bits
    {"colorlogo=0x1FF", &settings_record::colorlogo, 255},
    {"colorlogo=-1", &settings_record::colorlogo, 255},     // strtoul's negation
    {"colorlogo=+20", &settings_record::colorlogo, 20},
    {"colorlogo=--5", &settings_record::colorlogo, 0},      // one sign only
    {"colorlogo=0x", &settings_record::colorlogo, 0},
    {"colorlogo=12abc", &settings_record::colorlogo, 12},
    {"reverse=1=2", &settings_record::reverse, 1},          // split at the first '='
    {"ucase", nullptr, 0},                                  // no '='
    {"nosuchkey=1", nullptr, 0},
    {"=1", nullptr, 0},                                     // an empty key
    {"list_mode=1", nullptr, 0},                            // fields without a key
    {"help_screen=1", nullptr, 0},
    {"global display colors.", nullptr, 0},
};

void PrintTo(const key_case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class KeyLines : public ConfigTest, public ::testing::WithParamInterface<key_case> {};

TEST_P(KeyLines, SetOnlyTheirField) {
    const key_case& c = GetParam();
    read_text(std::string(c.line) + "\r\n");
    settings_record expected = default_settings;
    if (c.field) expected.*c.field = c.expected;
    EXPECT_EQ(0, std::memcmp(&expected, &settings, sizeof settings)) << c.line;
    if (c.field) EXPECT_EQ(c.expected, settings.*c.field) << c.line;
    EXPECT_EQ(0, ext_color_count);
    EXPECT_EQ(0, tree_color_count);
    EXPECT_EQ(0u, target_spec_count);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyLines, ::testing::ValuesIn(key_cases));

TEST_F(ConfigTest, LaterKeyLinesOverrideEarlierOnes) {
    read_text("sort=3\nsort=0x2\n");
    EXPECT_EQ(2, settings.sort);
}

TEST_F(ConfigTest, ApplyKeyLineGivesTheLineBack) {
    char line[] = "col*=5";
    apply_key_line(line);
    EXPECT_STREQ("col*=5", line);
    EXPECT_EQ(5, settings.color);
}

TEST_F(ConfigTest, ExtensionLinesKeepFileOrderAndTheFirstMatchDecides) {
    read_text(".C*=14\n.CPP=3\n.JAVASCRIPT=4\n.ABCDE=0x1FF\n.H ;=5\n.TXT 2\n.X;=3\n");
    ASSERT_EQ(4, ext_color_count);
    EXPECT_STREQ(".C*", ext_colors[0].pattern);
    EXPECT_EQ(14, ext_colors[0].attr);
    EXPECT_STREQ(".CPP", ext_colors[1].pattern);
    EXPECT_EQ(3, ext_colors[1].attr);
    EXPECT_STREQ(".JAVAS", ext_colors[2].pattern);   // cut to 6 characters
    EXPECT_EQ(4, ext_colors[2].attr);
    EXPECT_STREQ(".ABCDE", ext_colors[3].pattern);   // exactly 6 characters
    EXPECT_EQ(255, ext_colors[3].attr);
    int first = -1;
    for (int i = 0; i < ext_color_count && first < 0; ++i) {
        if (wild_match(".cpp", ext_colors[i].pattern)) first = i;
    }
    EXPECT_EQ(0, first);   // .CPP files get 14 from .C*
}

TEST_F(ConfigTest, PatternsGivenTwiceTakeTwoEntries) {
    read_text(".C=1\n.C=2\n");
    ASSERT_EQ(2, ext_color_count);
    EXPECT_EQ(1, ext_colors[0].attr);
    EXPECT_EQ(2, ext_colors[1].attr);
}

TEST_F(ConfigTest, The201stExtensionLineChangesNothing) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += ".E" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += ".LAST=7\n";
    read_text(text);
    ASSERT_EQ(200, ext_color_count);
    EXPECT_STREQ(".E199", ext_colors[199].pattern);
    EXPECT_EQ(199, ext_colors[199].attr);
    for (int i = 0; i < 200; ++i) EXPECT_STRNE(".LAST", ext_colors[i].pattern);
}

TEST_F(ConfigTest, TreeLinesFillLevelsInOrder) {
    read_text(":\n: 7\n:0x10\n:010\n:300\n");
    ASSERT_EQ(5, tree_color_count);
    const uint8_t expected[] = {0, 7, 16, 8, 44};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], tree_colors[i]) << i;
    EXPECT_EQ(0, tree_colors[5]);
}

TEST_F(ConfigTest, The21stTreeLineChangesNothing) {
    std::string text;
    for (int i = 1; i <= 20; ++i) text += ":" + std::to_string(i) + "\n";
    text += ":99\n";
    read_text(text);
    ASSERT_EQ(20, tree_color_count);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(i + 1, tree_colors[i]);
}

TEST_F(ConfigTest, ArgumentLinesGoToTheCommandLineParser) {
    read_text("!*.bak !*.tmp\n");
    ASSERT_EQ(2u, exclude_spec_count);
    EXPECT_STREQ(".bak", exclude_specs[0]);
    EXPECT_STREQ(".tmp", exclude_specs[1]);
    EXPECT_EQ(0, settings.exec_only);
}

TEST_F(ConfigTest, ArgumentLinesCarrySwitchesSpecificationsAndBatchTexts) {
    read_text("!*.bak -x\n!*.old *.c ]\"; after\"\n");
    ASSERT_EQ(2u, exclude_spec_count);
    EXPECT_STREQ(".bak", exclude_specs[0]);
    EXPECT_STREQ(".old", exclude_specs[1]);
    EXPECT_EQ(1, settings.exec_only);
    ASSERT_EQ(1u, target_spec_count);   // the comment cut the line before the quoted text
    EXPECT_STREQ("*.c", target_specs[0]);
    EXPECT_STREQ("", batch_after);
}

TEST_F(ConfigTest, CommentsBlankLinesAndTheFormatTextsAreSkipped) {
    read_text("; a comment\n\n   \n;ucase=1\nglobal display colors.\n"
              "All colors can be decimal or hex (preceded by 0x)\n");
    EXPECT_EQ(0, std::memcmp(&default_settings, &settings, sizeof settings));
    EXPECT_EQ(0, ext_color_count);
    EXPECT_EQ(0, tree_color_count);
}

TEST_F(ConfigTest, LineEndsOfEitherKindAndAMissingLastOne) {
    read_text("ucase=1\r\nsort=3\nformat=5");
    EXPECT_EQ(1, settings.ucase);
    EXPECT_EQ(3, settings.sort);
    EXPECT_EQ(5, settings.format);
}

TEST_F(ConfigTest, AMissingFileGivesItsErrorNumber) {
    EXPECT_NE(0, read_config_file(path("absent.ini").c_str()));
}

// A line longer than 199 characters is taken in pieces of 199, each a line of its own.
TEST_F(ConfigTest, LongLinesAreReadInPiecesOf199) {
    std::string comment = ";" + std::string(198, 'c');   // a whole piece of comment
    std::string cut_key = std::string(199 - 5, 'x') + "sort=";
    read_text(comment + "ucase=1\n" + cut_key + "3\n");
    EXPECT_EQ(1, settings.ucase);   // the second piece of the first line
    EXPECT_EQ(SORT_NAME, settings.sort);   // "3" alone is a key line without '='
}

TEST_F(ConfigTest, AnExtensionLineCutAtThePieceBoundary) {
    read_text("." + std::string(198, 'A') + "=5\n" + "." + std::string(197, 'B') + "=6\n");
    // The first piece of the first line holds no '=', its rest "=5" names no key; the
    // first piece of the second line ends in its '=' and stores 0, its rest "6" is nothing.
    ASSERT_EQ(1, ext_color_count);
    EXPECT_STREQ(".BBBBB", ext_colors[0].pattern);
    EXPECT_EQ(0, ext_colors[0].attr);
    EXPECT_EQ(0, std::memcmp(&default_settings, &settings, sizeof settings));
}

}  // namespace
