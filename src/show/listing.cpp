// PLACEHOLDER (listing formats work replaces this file).
#include "show/listing.h"

uint16_t cells_per_row = 0;
const uint16_t cell_widths[8] = {0, 0, 39, 25, 19, 15, 12, 11};

void show_listing(void) {}
