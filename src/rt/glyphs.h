// The program's own glyphs: frame, branch and separator characters are code page 437
// codes in the core. glyph_text gives the text that shows such a code on this platform:
// the byte itself on DOS, the matching Unicode character in UTF-8 on the host.
#pragma once
#include <stdint.h>

enum { GLYPH_TEXT_CAP = 4 };   // bytes of one glyph's text, terminator excluded

const char* glyph_text(uint8_t code);
