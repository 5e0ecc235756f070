// The listing layouts: batch, by extension, across and down.
#pragma once
#include <stdint.h>

extern uint16_t       cells_per_row;    // cells on one row of the current listing
extern const uint16_t cell_widths[8];   // empty-cell width by cells per row

void show_listing(void);
