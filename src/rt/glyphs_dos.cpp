// On DOS a code page 437 code is shown by the byte itself. The texts come from a small
// ring rather than a table of all 256 codes: callers use a glyph's text at once (append
// it or write it), at most a few at a time, and the data segment is the heap's room.
#include "rt/glyphs.h"

namespace {
enum { RING_SIZE = 8 };
char ring[RING_SIZE][2];   // one text per recent call: the byte and its terminator
unsigned next_slot = 0;
}

const char* glyph_text(uint8_t code) {
    char* text = ring[next_slot];
    next_slot = (next_slot + 1) % RING_SIZE;
    text[0] = static_cast<char>(code);
    text[1] = 0;
    return text;
}
