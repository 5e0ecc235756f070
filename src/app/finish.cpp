// The finishing step: forced fields and the start-up values derived once all sources
// have been read.
#include "app/args.h"
#include "settings/settings.h"
#include "console/console.h"

uint16_t screen_rows = 25;
uint16_t column_count = 0;
uint8_t  find_attr_mask = 0x10;
uint8_t  frame_chars[5];

namespace {

const char* const executable_specs[] = {"*.exe", "*.com", "*.bat", "*.btm"};

// column_count by the format index; the index 4 (tree mode, no columns) gives 0.
const uint16_t columns_by_format[] = {1, 2, 4, 6, 0, 3};

const uint8_t box_frame[5] = {0xD1, 0xCF, 0xB3, 0xD8, 0xCD};
const uint8_t ascii_frame[5] = {'+', '+', '|', '+', '='};

uint16_t rows_for_adapter(int8_t adapter) {
    uint8_t columns = 80, rows = 25;
    switch (adapter) {
    case ADAPTER_CGA:
    case ADAPTER_MCGA:
        return 25;
    case ADAPTER_EGA:
    case ADAPTER_VGA:
        console_size(&columns, &rows);
        return rows;
    default:
        settings.color = 0;   // no colour on a monochrome or unrecognised display
        return 25;
    }
}

// 43 rows on an EGA, 50 on a VGA. A display that cannot switch (a terminal whose size is
// the user's) keeps the rows it has: pausing after 49 lines on a 25-line screen would
// scroll the first lines away unread.
void keep_many_rows(int8_t adapter) {
    uint8_t rows = adapter == ADAPTER_EGA ? 43 : adapter == ADAPTER_VGA ? 50 : 0;
    if (rows && console_set_rows(80, rows) == 0) screen_rows = rows;
}

void set_column_count() {
    unsigned index = settings.list_mode == 1 ? 4 : settings.format;
    if (index < sizeof columns_by_format / sizeof columns_by_format[0]) {
        column_count = columns_by_format[index];
    }
}

}  // namespace

void finish_settings(void) {
    int8_t adapter = console_adapter();
    screen_rows = rows_for_adapter(adapter);
    if (settings.list_mode != 0) settings.exec_only = 0;
    if (settings.exec_only) {
        for (const char* spec : executable_specs) add_target_spec(spec);
    }
    if (settings.ega_keep) keep_many_rows(adapter);
    if (settings.list_mode == 1) settings.minimize = 0;
    if (settings.drive_summary == 1) settings.minimize = 0;
    find_attr_mask = settings.show_all ? 0xF7 : 0x10;
    if (settings.batch_mode || settings.low_ascii || settings.help_screen || settings.info_screen) {
        settings.color = 0;
    }
    set_column_count();
    if (settings.by_extension) {
        column_count = 1;
        settings.sort = 0;
    }
    const uint8_t* frame = settings.low_ascii ? ascii_frame : box_frame;
    for (unsigned i = 0; i < 5; ++i) frame_chars[i] = frame[i];
    if (!settings.color) console_use_bios();
}
