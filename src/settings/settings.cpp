#include "settings/settings.h"

namespace {

constexpr settings_record built_in_defaults = {
    0x13,  // colorlogo: cyan on blue
    0x02,  // colornhead: green
    0x0A,  // colorxhead: light green
    0x01,  // colorframe: blue
    0x01,  // colorattr: blue
    0x05,  // colorsize: magenta
    0x0C,  // colordate: light red
    0x04,  // colortime: red
    0x09,  // colordir: light blue
    0x18,  // colorSHR: dark grey on blue
    0x06,  // colordefalt: brown
    0,     // ucase
    1,     // sort: by name
    0,     // reverse
    1,     // clear
    1,     // pause
    2,     // format: four columns
    0,     // minimize
    0,     // list_mode
    1,     // show_all
    1,     // dir_first
    0,     // exec_only
    0,     // help_screen
    0,     // info_screen
    0,     // horz
    0,     // low_ascii
    0,     // batch_mode
    0,     // by_extension
    1,     // color
    0,     // showSHRfiles
    0,     // ega_keep
    0,     // drive_summary
    0,     // fdate_option
    1,     // long_names_enabled
};

}  // namespace

const settings_record default_settings = built_in_defaults;
settings_record settings = built_in_defaults;
