// On DOS a code page 437 code is shown by the byte itself.
#include "rt/glyphs.h"

namespace {
char single[256][2];   // one text per code: the byte and its terminator
}

const char* glyph_text(uint8_t code) {
    single[code][0] = static_cast<char>(code);
    return single[code];
}
