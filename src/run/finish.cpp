// The finishing step: forced fields and the start-up values derived once all sources
// have been read.
#include "run/run_values.h"
#include "settings/settings.h"
#include "console/console.h"

uint16_t screen_rows = 25;
uint16_t column_count = 0;
uint8_t  find_attr_mask = SEARCH_VISIBLE_ENTRIES;
uint8_t  frame_chars[5];

namespace {

const char* const executable_specs[] = {"*.exe", "*.com", "*.bat", "*.btm"};

// column_count by the format index; FORMAT_NO_COLUMNS (what the tree uses) gives 0.
const uint16_t columns_by_format[] = {
    1,   // FORMAT_ONE_COLUMN
    2,   // FORMAT_TWO_COLUMNS
    4,   // FORMAT_FOUR_COLUMNS
    6,   // FORMAT_SIX_COLUMNS
    0,   // FORMAT_NO_COLUMNS
    3,   // FORMAT_THREE_COLUMNS
};

const uint8_t box_frame[5] = {0xD1, 0xCF, 0xB3, 0xD8, 0xCD};
const uint8_t ascii_frame[5] = {'+', '+', '|', '+', '='};

int8_t found_adapter = ADAPTER_NONE;   // the adapter class finish_settings found
bool rows_switched = false;            // ega_keep switched the screen to more rows

bool rows_from_console(int8_t adapter) { return adapter == ADAPTER_EGA || adapter == ADAPTER_VGA; }

uint16_t console_rows() {
    uint8_t columns = SCREEN_COLUMNS, rows = 25;
    console_size(&columns, &rows);
    return rows;
}

uint16_t rows_for_adapter(int8_t adapter) {
    if (rows_from_console(adapter)) return console_rows();
    if (adapter != ADAPTER_CGA && adapter != ADAPTER_MCGA) {
        settings.color = 0;   // no colour on a monochrome or unrecognised display
    }
    return 25;
}

// 43 rows on an EGA, 50 on a VGA. A display that cannot switch (a terminal whose size is
// the user's) keeps the rows it has: pausing after 49 lines on a 25-line screen would
// scroll the first lines away unread.
void keep_many_rows(int8_t adapter) {
    uint8_t rows = adapter == ADAPTER_EGA ? 43 : adapter == ADAPTER_VGA ? 50 : 0;
    if (rows && console_set_rows(SCREEN_COLUMNS, rows) == 0) {
        screen_rows = rows;
        rows_switched = true;
    }
}

void set_column_count() {
    unsigned index = settings.format;
    if (settings.list_mode == LIST_TREE) index = FORMAT_NO_COLUMNS;
    if (index < sizeof columns_by_format / sizeof columns_by_format[0]) {
        column_count = columns_by_format[index];
    }
}

}  // namespace

// A resized window gives the next page its rows, where the rows came from the screen.
void follow_screen_size(void) {
    if (!console_follow_size()) return;
    if (rows_from_console(found_adapter) && !rows_switched) screen_rows = console_rows();
}

void finish_settings(void) {
    int8_t adapter = console_adapter();
    found_adapter = adapter;
    rows_switched = false;
    screen_rows = rows_for_adapter(adapter);
    if (settings.list_mode != LIST_ALL) settings.exec_only = 0;
    if (settings.exec_only) {
        for (const char* spec : executable_specs) add_target_spec(spec);
    }
    if (settings.ega_keep) keep_many_rows(adapter);
    if (settings.list_mode == LIST_TREE) settings.minimize = 0;
    if (settings.drive_summary == 1) settings.minimize = 0;
    find_attr_mask = settings.show_all ? SEARCH_ALL_ENTRIES : SEARCH_VISIBLE_ENTRIES;
    if (settings.batch_mode || settings.low_ascii || settings.help_screen || settings.info_screen) {
        settings.color = 0;
    }
    set_column_count();
    if (settings.by_extension) {
        column_count = 1;
        settings.sort = SORT_EXTENSION;
    }
    const uint8_t* frame = settings.low_ascii ? ascii_frame : box_frame;
    for (unsigned i = 0; i < 5; ++i) frame_chars[i] = frame[i];
    if (!settings.color) console_use_bios();
}
