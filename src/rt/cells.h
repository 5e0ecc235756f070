// What one screen cell shows: the console reads its texts one displayed character at a
// time. On DOS a cell holds one byte, shown as its code page 437 glyph. On the host a
// cell holds one character of UTF-8 text (wide characters take two cells), and a byte
// that the terminal would take as a control is replaced by a visible character.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum { CELL_TEXT_CAP = 16 };   // bytes of one cell's text: a character and its marks

struct cell_char {
    char    text[CELL_TEXT_CAP + 1];   // the bytes that show it, terminated
    uint8_t width;                     // cells it takes: 1, 2 (wide) or 0 (nothing shown)
};

// Decodes the displayed character that starts at text (which is not at its terminator)
// into cell and returns the bytes it took, at least 1. The console interprets BEL, BS,
// LF and CR before it asks; every other byte is a character here.
size_t next_cell_char(const char* text, cell_char* cell);
