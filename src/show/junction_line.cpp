// The junction lines of the header and the footer. The line is one text of glyph pieces:
// on the host a frame glyph is a multi-byte UTF-8 character, so the line is built by
// appending glyph_text pieces rather than by placing bytes at fixed indexes.
#include "show/junction_line.h"

#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/glyphs.h"
#include "rt/rt.h"
#include "show/listing.h"
#include "show/output.h"

namespace {

// Whether index i of the frame line is a cell separator: i = j x (w + 1) - 1 for
// j = 1 .. cells - 1.
bool is_separator(unsigned i, unsigned cells, unsigned width) {
    if (width == 0 || cells <= 1) return false;
    unsigned step = width + 1;
    unsigned j = (i + 1) / step;
    return (i + 1) % step == 0 && j >= 1 && j < cells;
}

// The line into line (cap bytes); returns its length. Each piece is put after the last,
// so the line is built in one pass.
size_t junction_line_into(char* line, unsigned cap, uint8_t tee) {
    unsigned cells = cells_per_row;
    unsigned width = cells < 8 ? cell_widths[cells] : 0;
    const char* horizontal = glyph_text(frame_chars[FRAME_HORIZONTAL]);
    const char* junction = glyph_text(tee);
    size_t horizontal_length = rt_strlen(horizontal), junction_length = rt_strlen(junction);
    size_t used = 0;
    for (unsigned i = 0; i < FRAME_LENGTH; ++i) {
        bool at_junction = is_separator(i, cells, width);
        const char* piece = at_junction ? junction : horizontal;
        size_t length = at_junction ? junction_length : horizontal_length;
        if (used + length >= cap) break;
        rt_memcpy(line + used, piece, length);
        used += length;
    }
    if (cap) line[used] = 0;
    return used;
}

}  // namespace

char* build_junction_line(char* line, unsigned cap, uint8_t tee) {
    junction_line_into(line, cap, tee);
    return line;
}

void put_junction_line(uint8_t tee) {
    char line[unsigned{FRAME_LENGTH} * GLYPH_TEXT_CAP + 1];
    size_t length = junction_line_into(line, sizeof line, tee);
    put_bytes(settings.colorframe, line, length);
    put_newline();
}
