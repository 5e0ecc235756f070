/*
 * Holds the two colour tables, both empty at start with counts of 0.
 */
#include "settings/color_tables.h"

ext_color ext_colors[EXT_COLOR_LIMIT];
uint16_t  ext_color_count = 0;
uint8_t   tree_colors[TREE_COLOR_LIMIT];
uint16_t  tree_color_count = 0;
