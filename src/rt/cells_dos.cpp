// On DOS a cell holds one byte: the text adapter shows every code as its glyph.
#include "rt/cells.h"

size_t next_cell_char(const char* text, cell_char* cell) {
    cell->text[0] = text[0];
    cell->text[1] = 0;
    cell->width = 1;
    return 1;
}
