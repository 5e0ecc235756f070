// The tables of the configuration file: what the file filled in, the keys it may set,
// and the built-in colours a new file receives.
#include "settings/settings.h"
#include "config/config.h"

ext_color ext_colors[EXT_COLOR_LIMIT];
uint16_t  ext_color_count = 0;
uint8_t   tree_colors[TREE_COLOR_LIMIT];
uint16_t  tree_color_count = 0;

// The order decides which field a wildcard key hits first: col* sets color.
const config_key config_keys[CONFIG_KEY_COUNT] = {
    {"ucase", &settings.ucase},
    {"sort", &settings.sort},
    {"reverse", &settings.reverse},
    {"clear", &settings.clear},
    {"pause", &settings.pause},
    {"format", &settings.format},
    {"minimize", &settings.minimize},
    {"show_all", &settings.show_all},
    {"dir_first", &settings.dir_first},
    {"exec_only", &settings.exec_only},
    {"horz", &settings.horz},
    {"low_ascii", &settings.low_ascii},
    {"color", &settings.color},
    {"showSHRfiles", &settings.showSHRfiles},
    {"ega_keep", &settings.ega_keep},
    {"fdate_option", &settings.fdate_option},
    {"colorlogo", &settings.colorlogo},
    {"colornhead", &settings.colornhead},
    {"colorxhead", &settings.colorxhead},
    {"colorframe", &settings.colorframe},
    {"colorattr", &settings.colorattr},
    {"colorsize", &settings.colorsize},
    {"colordate", &settings.colordate},
    {"colortime", &settings.colortime},
    {"colordir", &settings.colordir},
    {"colorSHR", &settings.colorSHR},
    {"colordefalt", &settings.colordefalt},
};

const ext_color default_ext_colors[] = {
    {2, ".1ST"},    // green
    {14, ".ARC"},   // yellow
    {3, ".ASM"},    // cyan
    {3, ".BAS"},    // cyan
    {4, ".BAT"},    // red
    {3, ".C"},      // cyan
    {12, ".COM"},   // light red
    {3, ".CPP"},    // cyan
    {2, ".DOC"},    // green
    {12, ".EXE"},   // light red
    {13, ".H"},     // light magenta
    {13, ".HEX"},   // light magenta
    {3, ".HPP"},    // cyan
    {13, ".INC"},   // light magenta
    {13, ".LIB"},   // light magenta
    {10, ".LST"},   // light green
    {5, ".MAP"},    // magenta
    {2, ".ME"},     // green
    {2, ".NOW"},    // green
    {13, ".OBJ"},   // light magenta
    {3, ".PAS"},    // cyan
    {2, ".TXT"},    // green
    {0, ""},        // end of the table
};

const uint8_t default_tree_colors[TREE_COLOR_LIMIT] = {
    3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6,
};
