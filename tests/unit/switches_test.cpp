// The switch letters and switch clusters.
#include <gtest/gtest.h>

#include <string>

#include "run/args.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "support/core_state.h"

namespace {

struct switch_case {
    const char* cluster;                    // the argument text
    uint8_t settings_record::*field;        // the field it changes
    uint8_t expected;                       // the field's value afterwards
};

class Switches : public ::testing::TestWithParam<switch_case> {
protected:
    void SetUp() override { reset_core_state(); }
};

TEST_P(Switches, SetOrToggleTheirField) {
    const switch_case& c = GetParam();
    parse_args(c.cluster);
    EXPECT_EQ(c.expected, settings.*c.field) << c.cluster;
}

using S = settings_record;

// Defaults: format 2, sort 1, show_all 1, clear 1, pause 1, dir_first 1, color 1,
// long_names_enabled 1, the other switches 0.
INSTANTIATE_TEST_SUITE_P(
    EveryLetter, Switches,
    ::testing::Values(
        switch_case{"-1", &S::format, FORMAT_ONE_COLUMN}, switch_case{"-2", &S::format, FORMAT_TWO_COLUMNS},
        switch_case{"-3", &S::format, FORMAT_THREE_COLUMNS}, switch_case{"-4", &S::format, FORMAT_FOUR_COLUMNS},
        switch_case{"-6", &S::format, FORMAT_SIX_COLUMNS}, switch_case{"-5", &S::ega_keep, 1},
        switch_case{"-?", &S::help_screen, 1}, switch_case{"-a", &S::show_all, 0},
        switch_case{"-b", &S::batch_mode, 1}, switch_case{"-c", &S::clear, 0},
        switch_case{"-d", &S::list_mode, LIST_TREE}, switch_case{"-e", &S::sort, SORT_EXTENSION},
        switch_case{"-f", &S::list_mode, LIST_FILES_ONLY}, switch_case{"-g", &S::dir_first, 0},
        switch_case{"-h", &S::horz, 1}, switch_case{"-i", &S::drive_summary, 1},
        switch_case{"-j", &S::low_ascii, 1}, switch_case{"-k", &S::color, 0},
        switch_case{"-l", &S::long_names_enabled, 0}, switch_case{"-m", &S::minimize, 1},
        switch_case{"-n", &S::sort, SORT_NAME}, switch_case{"-p", &S::pause, 0},
        switch_case{"-q", &S::by_extension, 1}, switch_case{"-r", &S::reverse, 1},
        switch_case{"-s", &S::sort, SORT_SIZE}, switch_case{"-t", &S::sort, SORT_DATE},
        switch_case{"-u", &S::ucase, 1}, switch_case{"-v", &S::info_screen, 1},
        switch_case{"-w", &S::showSHRfiles, 1}, switch_case{"-x", &S::exec_only, 1},
        switch_case{"-z", &S::sort, SORT_NONE},
        // toggles cancel themselves, sets keep the last value
        switch_case{"-uu", &S::ucase, 0}, switch_case{"-u -u", &S::ucase, 0},
        switch_case{"-sn", &S::sort, SORT_NAME}, switch_case{"-s -t", &S::sort, SORT_DATE},
        switch_case{"-?", &S::info_screen, 0},
        // the date option takes its next character
        switch_case{"-o1", &S::fdate_option, DATE_LAST_ACCESS}, switch_case{"-o2", &S::fdate_option, DATE_CREATION},
        switch_case{"-o0", &S::fdate_option, DATE_LAST_WRITE}, switch_case{"-o3", &S::fdate_option, DATE_LAST_WRITE},
        switch_case{"-oa", &S::fdate_option, DATE_LAST_WRITE}, switch_case{"-o", &S::fdate_option, DATE_LAST_WRITE},
        // -o uses up the character after it: "-oxu" leaves exec_only alone
        switch_case{"-oxu", &S::exec_only, 0}, switch_case{"-oxu", &S::ucase, 1},
        switch_case{"-o u", &S::ucase, 0},
        // upper case letters and y are no switches
        switch_case{"-X", &S::exec_only, 0}, switch_case{"-UY", &S::ucase, 0},
        switch_case{"-y", &S::ucase, 0},
        // a dash inside a cluster is ignored; a blank ends the cluster
        switch_case{"-x-a", &S::show_all, 0}, switch_case{"-x-a", &S::exec_only, 1},
        switch_case{"-x/a", &S::show_all, 0}, switch_case{"-x/a", &S::exec_only, 1},
        switch_case{"- a", &S::show_all, 1}));

TEST(SwitchValues, TogglingIsExclusiveOr) {
    reset_core_state();
    settings.ucase = 2;   // a configuration file may store any value
    parse_args("-u");
    EXPECT_EQ(3, settings.ucase);
}

TEST(SwitchValues, LoneDashAndLoneDashBeforeSpecChangeNothing) {
    reset_core_state();
    parse_args("- *.txt");
    EXPECT_EQ(default_settings.show_all, settings.show_all);
    ASSERT_EQ(1u, target_spec_count);
    EXPECT_STREQ("*.txt", target_specs[0]);
}

TEST(SwitchValues, SlashStartsSwitchesOnlyWhereTheBuildAllowsIt) {
    reset_core_state();
    parse_args("/x");
    if (SWITCH_SLASH) {
        EXPECT_EQ(1, settings.exec_only);
        EXPECT_EQ(0u, target_spec_count);
    } else {
        EXPECT_EQ(0, settings.exec_only);
        ASSERT_EQ(1u, target_spec_count);
        EXPECT_STREQ("/x", target_specs[0]);
    }
}

}  // namespace
