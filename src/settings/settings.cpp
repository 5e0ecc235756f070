#include "settings/settings.h"

namespace {

// Every field is named, in the order of the record: the compiler refuses another order
// and warns of a field left out.
constexpr settings_record built_in_defaults = {
    .colorlogo = 0x13,     // cyan on blue
    .colornhead = 0x02,    // green
    .colorxhead = 0x0A,    // light green
    .colorframe = 0x01,    // blue
    .colorattr = 0x01,     // blue
    .colorsize = 0x05,     // magenta
    .colordate = 0x0C,     // light red
    .colortime = 0x04,     // red
    .colordir = 0x09,      // light blue
    .colorSHR = 0x18,      // dark grey on blue
    .colordefalt = 0x06,   // brown
    .ucase = 0,
    .sort = SORT_NAME,
    .reverse = 0,
    .clear = 1,
    .pause = 1,
    .format = FORMAT_FOUR_COLUMNS,
    .minimize = 0,
    .list_mode = LIST_ALL,
    .show_all = 1,
    .dir_first = 1,
    .exec_only = 0,
    .help_screen = 0,
    .info_screen = 0,
    .horz = 0,
    .low_ascii = 0,
    .batch_mode = 0,
    .by_extension = 0,
    .color = 1,
    .showSHRfiles = 0,
    .ega_keep = 0,
    .drive_summary = 0,
    .fdate_option = DATE_LAST_WRITE,
    .long_names_enabled = 1,
};

}  // namespace

const settings_record default_settings = built_in_defaults;
settings_record settings = built_in_defaults;
