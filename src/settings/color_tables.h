// The colour tables that zavl.ini fills (config/config.h reads and writes them): the
// colour of a name by its extension, and the colour of the tree's lines by depth. The
// directory reader and the tree's lines read them.
#pragma once
#include <stdint.h>

enum { EXT_COLOR_LIMIT = 200 };    // entries of ext_colors
enum { EXT_PATTERN_CAP = 7 };      // a pattern of at most 6 characters and its NUL
enum { TREE_COLOR_LIMIT = 20 };    // entries of tree_colors

struct ext_color {
    uint8_t attr;                      // text attribute of matching names
    char    pattern[EXT_PATTERN_CAP];  // ".C", ".HTM", wildcards allowed
};

extern ext_color ext_colors[EXT_COLOR_LIMIT];
extern uint16_t  ext_color_count;
extern uint8_t   tree_colors[TREE_COLOR_LIMIT];   // colour of tree lines by depth
extern uint16_t  tree_color_count;
