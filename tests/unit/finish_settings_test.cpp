// The finishing step by adapter class and by the modes that force plain output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/args.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "support/core_state.h"
#include "support/memory_screen.h"

namespace {

// Runs finish_settings against an in-memory console and checks the globals it leaves: row count,
// colour flag, file patterns, column count, search mask and frame characters. The table-driven
// half feeds in a console description and one switch; the other half sets fields directly or
// through parse_args. This state is shared, so a run begins with reset_core_state, then starts the
// screen where it matters, then makes the settings, and calls finish_settings last.
struct adapter_case {
    int8_t adapter;         // what the console reports
    uint8_t screen_rows;    // rows of the current mode
    bool ega_keep;          // switch 5
    uint16_t rows;          // screen_rows afterwards
    uint8_t color;          // colour output afterwards
    bool switched;          // console_set_rows was asked for 80 x (rows)
    bool switch_fails = false;   // the display cannot change its row count
};

// SetUp does not start the screen because its description comes from the parameter; the test body
// starts it before finish_settings looks at the console.
class FinishByAdapter : public ::testing::TestWithParam<adapter_case> {
protected:
    void SetUp() override { reset_core_state(); }
    void TearDown() override { reset_core_state(); }
};

TEST_P(FinishByAdapter, RowsColourAndRowSwitch) {
    const adapter_case& c = GetParam();
    memory_screen_config screen;
    screen.adapter = c.adapter;
    screen.rows = c.screen_rows;
    screen.set_rows_works = !c.switch_fails;
    memory_screen_start(screen);
    settings.ega_keep = c.ega_keep;
    finish_settings();
    EXPECT_EQ(c.rows, screen_rows);
    EXPECT_EQ(c.color, settings.color);
    const auto& requests = memory_screen_set_rows_requests();
    if (c.switched) {
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(80, requests[0].first);
        // After a refused switch c.rows holds the rows that were kept, so the requested count has
        // to come from the adapter. For VGA the request is then 80 x 50 while screen_rows stays
        // 25; with a working switch both are 50.
        EXPECT_EQ(c.switch_fails ? (c.adapter == ADAPTER_EGA ? 43 : 50) : c.rows,
                  requests[0].second);
    } else {
        EXPECT_TRUE(requests.empty());
    }
    EXPECT_EQ(!c.color, memory_screen_bios_requested());
}

// Unusual row counts show whether the console's figure is used: CGA and MCGA reporting 30 and no
// adapter reporting 40 end at 25, while VGA reporting 28 keeps 28. Switch 5 leads to a request on
// EGA and VGA, but to none on MDA, CGA or NONE.
INSTANTIATE_TEST_SUITE_P(
    Classes, FinishByAdapter,
    ::testing::Values(adapter_case{ADAPTER_MDA, 25, false, 25, 0, false},
                      adapter_case{ADAPTER_MDA, 25, true, 25, 0, false},
                      adapter_case{ADAPTER_CGA, 30, false, 25, 1, false},
                      adapter_case{ADAPTER_CGA, 25, true, 25, 1, false},
                      adapter_case{ADAPTER_MCGA, 30, false, 25, 1, false},
                      adapter_case{ADAPTER_EGA, 25, false, 25, 1, false},
                      adapter_case{ADAPTER_EGA, 25, true, 43, 1, true},
                      adapter_case{ADAPTER_VGA, 28, false, 28, 1, false},
                      adapter_case{ADAPTER_VGA, 25, true, 50, 1, true},
                      // a display that cannot switch keeps the rows it reports
                      adapter_case{ADAPTER_VGA, 25, true, 25, 1, true, true},
                      adapter_case{ADAPTER_EGA, 25, true, 25, 1, true, true},
                      adapter_case{ADAPTER_NONE, 40, false, 25, 0, false},
                      adapter_case{ADAPTER_NONE, 40, true, 25, 0, false}));

class Finish : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        memory_screen_start();
    }
    void TearDown() override { reset_core_state(); }

    static std::vector<std::string> specs() {
        std::vector<std::string> list;
        for (unsigned i = 0; i < target_spec_count; ++i) list.push_back(target_specs[i]);
        return list;
    }
};

TEST_F(Finish, PlainOutputModes) {
    uint8_t settings_record::*forcing[] = {&settings_record::batch_mode, &settings_record::low_ascii,
                                           &settings_record::help_screen,
                                           &settings_record::info_screen};
    // Each flag is set alone on a fresh state, so one that stopped forcing plain output could not
    // hide behind another.
    for (auto field : forcing) {
        reset_core_state();
        memory_screen_start();
        settings.*field = 1;
        finish_settings();
        EXPECT_EQ(0, settings.color);
        EXPECT_TRUE(memory_screen_bios_requested());
    }
    reset_core_state();
    memory_screen_start();
    parse_args("-k");
    finish_settings();
    EXPECT_EQ(0, settings.color);
    reset_core_state();
    memory_screen_start();
    // Doubling the letter undoes it: -k ends with colour off, -kk with colour on.
    parse_args("-kk");
    finish_settings();
    EXPECT_EQ(1, settings.color);
    EXPECT_FALSE(memory_screen_bios_requested());
}

TEST_F(Finish, ExecutablesFollowTheGivenSpecifications) {
    parse_args("-x");
    finish_settings();
    EXPECT_EQ((std::vector<std::string>{"*.exe", "*.com", "*.bat", "*.btm"}), specs());
    reset_core_state();
    // A given pattern stays in front and the four executable patterns are appended to it, not put
    // in its place.
    parse_args("*.txt -x");
    finish_settings();
    EXPECT_EQ((std::vector<std::string>{"*.txt", "*.exe", "*.com", "*.bat", "*.btm"}), specs());
}

TEST_F(Finish, TreeAndFilesOnlyClearExecutablesAndTreeClearsMinimize) {
    parse_args("-dxm");
    finish_settings();
    EXPECT_EQ(0, settings.exec_only);
    // -x on its own adds four patterns, so a count of 0 shows that exec_only was cleared before it
    // could add them.
    EXPECT_EQ(0u, target_spec_count);
    EXPECT_EQ(0, settings.minimize);
    EXPECT_EQ(0, column_count);   // tree mode: FORMAT_NO_COLUMNS
    reset_core_state();
    parse_args("-fxm");
    finish_settings();
    EXPECT_EQ(0, settings.exec_only);
    EXPECT_EQ(1, settings.minimize);
    reset_core_state();
    parse_args("-im");
    finish_settings();
    EXPECT_EQ(0, settings.minimize);
}

TEST_F(Finish, ColumnCountByFormat) {
    const std::pair<uint8_t, uint16_t> cases[] = {
        {FORMAT_ONE_COLUMN, 1}, {FORMAT_TWO_COLUMNS, 2},  {FORMAT_FOUR_COLUMNS, 4},
        {FORMAT_SIX_COLUMNS, 6}, {FORMAT_NO_COLUMNS, 0}, {FORMAT_THREE_COLUMNS, 3},
        {6, 0}, {200, 0},   // no such format
    };
    for (const auto& [format, columns] : cases) {
        reset_core_state();
        // Written directly, not through parse_args, so that values outside the known formats can
        // be tried; 6 and 200 give 0 columns, as FORMAT_NO_COLUMNS does.
        settings.format = format;
        finish_settings();
        EXPECT_EQ(columns, column_count) << int(format);
    }
    reset_core_state();
    parse_args("-6q");
    finish_settings();
    EXPECT_EQ(1, column_count);
    EXPECT_EQ(SORT_EXTENSION, settings.sort);
}

TEST_F(Finish, AttributeMaskAndFrameCharacters) {
    finish_settings();
    EXPECT_EQ(SEARCH_ALL_ENTRIES, find_attr_mask);
    // Compared by position: the plain set below has '+' where this one has a junction, '|' for B3h
    // and '=' for CDh.
    EXPECT_EQ((std::vector<uint8_t>{0xD1, 0xCF, 0xB3, 0xD8, 0xCD}),
              std::vector<uint8_t>(frame_chars, frame_chars + 5));
    reset_core_state();
    parse_args("-aj");
    finish_settings();
    EXPECT_EQ(SEARCH_VISIBLE_ENTRIES, find_attr_mask);
    EXPECT_EQ((std::vector<uint8_t>{'+', '+', '|', '+', '='}),
              std::vector<uint8_t>(frame_chars, frame_chars + 5));
}

}  // namespace
