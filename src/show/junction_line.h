// The frame line under the header and above the footer, with a tee where each cell
// separator of the listing stands.
#pragma once
#include <stdint.h>

// Builds into line (cap bytes) FRAME_LENGTH horizontal frame characters with the tee at the
// separator columns of cells_per_row cells; returns line.
char* build_junction_line(char* line, unsigned cap, uint8_t tee);
// The junction line in colorframe, ended.
void put_junction_line(uint8_t tee);
