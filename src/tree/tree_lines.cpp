// The lines of the tree table: each directory's branches, name and four sizes, in one
// of six shapes chosen by what the directory holds and how wide its line text is.
#include "run/exit.h"
#include "run/run_values.h"
#include "tree/tree_show.h"

#include "settings/color_tables.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "show/output.h"
#include "show/totals.h"
#include "tree/tree_scan.h"
#include "tree/tree_walk.h"

char tree_prefix[TREE_PREFIX_LIMIT * unsigned{GLYPH_TEXT_CAP} + 1];

namespace {

enum : uint8_t {
    BRANCH_MORE = 0xC3,   // ├ before a directory with a following sibling
    BRANCH_LAST = 0xC0,   // └ before the last directory of its level
    BRANCH_DOWN = 0xB3,   // │ below a directory with a following sibling
    BRANCH_NONE = ' ',    // below the last one
};

// The branch character of each level of the current line. Levels past the room of
// the prefix draw their own branch in its last place, so a line never carries more
// than TREE_PREFIX_LIMIT characters and deep lines still show whether they end their level.
uint8_t branch_codes[TREE_PREFIX_LIMIT];

char line_text[LINE_CAP];                  // the prefix and the name
char wide_texts[4][WIDE_TEXT_CAP];         // the four sizes as 64-bit figures

enum size_text { OWN_BYTES, OWN_DISK, TOTAL_BYTES, TOTAL_DISK };

// The six line shapes: a directory without subdirectories (own sizes equal to the
// totals) shows only the totals; every other one all four sizes. A line text of up to
// 26 columns takes the sizes on its own line; a longer one moves them to a second line
// that starts with the same prefix, after a first line that ends the name with an
// empty size cell (up to 38 columns) or with the last separator only. The line text is
// padded to text_width columns, the empty cell is blank_width columns (0: none).
struct line_shape {
    uint8_t     totals_only;   // 1: the shape of a directory without subdirectories
    uint16_t    widest;        // the largest line text in columns that takes this shape
    uint8_t     text_width;    // the columns of the line text on the first line
    uint8_t     blank_width;   // an empty size cell after the first separator, or 0
    uint8_t     sizes_below;   // 1: the sizes go on a second line
};

const line_shape line_shapes[] = {
    {1, 26, 37, 0, 0},
    {1, 38, 37, 26, 1},
    {1, 0xFFFF, 64, 0, 1},
    {0, 26, 26, 0, 0},
    {0, 38, 38, 25, 1},
    {0, 0xFFFF, 64, 0, 1},
};

// The widths of the size cells and the blanks around them.
enum : uint8_t {
    OWN_WIDTH = 11,             // own bytes and own disk space
    TOTAL_WIDTH = 14,           // total bytes and total disk space
    TOTALS_ONLY_BLANKS = 12,    // before the total bytes where the own sizes are not shown
    SECOND_LINE_PREFIX = 26,    // the prefix on a second line, all four sizes
    SECOND_LINE_TOTALS = 27,    // the same, totals only, and then TOTALS_ONLY_GAP blanks
    TOTALS_ONLY_GAP = 10,
};

const line_shape& shape_of(bool totals_only, size_t columns) {
    for (const line_shape& shape : line_shapes) {
        if ((shape.totals_only != 0) == totals_only && columns <= shape.widest) return shape;
    }
    return line_shapes[totals_only ? 2 : 5];
}

bool wide_equal(const wide_count& a, const wide_count& b) {
    return a.low == b.low && a.high == b.high;
}

// A level's colour; one the configuration file gave none for is attribute 0. Levels past
// the table's room start over at its first entry, so deep lines stay visible and the
// table is never read outside.
uint8_t level_color(uint16_t level) {
    uint16_t index = static_cast<uint16_t>(level % TREE_COLOR_LIMIT);
    return index < tree_color_count ? tree_colors[index] : 0;
}

// Plain output gathers the pieces of a line and writes them at once when it ends; colour
// gives each piece to the console in its own colour as it comes. A piece is terminated.
char plain_line[2 * LINE_CAP];   // room for the longest line text and all four sizes
size_t plain_used = 0;

void flush_plain_line(void) {
    rt_out_bytes(plain_line, plain_used);
    plain_used = 0;
}

void put_piece(uint8_t color, const char* text, size_t bytes) {
    if (settings.color) {
        put_bytes(color, text, bytes);
        return;
    }
    if (bytes > sizeof plain_line - plain_used) flush_plain_line();
    if (bytes > sizeof plain_line) {
        rt_out_bytes(text, bytes);
        return;
    }
    rt_memcpy(plain_line + plain_used, text, bytes);
    plain_used += bytes;
}

// A plain line goes out with its line end in one write.
void end_line(void) {
    if (settings.color) {
        put_newline();
        return;
    }
    if (plain_used == sizeof plain_line) flush_plain_line();
    plain_line[plain_used++] = '\n';
    flush_plain_line();
    line_ended();
}

// The vertical frame glyph between the cells, looked up once per table and kept in a copy
// of its own: a glyph's text is only lent until the next few lookups.
char separator_text[GLYPH_TEXT_CAP + 1];
size_t separator_bytes = 0;

void put_separator(void) {
    put_piece(settings.colorframe, separator_text, separator_bytes);
}

// The prefix of the current line; returns its length in bytes.
size_t render_prefix(unsigned glyphs) {
    size_t used = 0;
    tree_prefix[0] = 0;
    for (unsigned i = 0; i < glyphs; ++i) append_glyph(tree_prefix, sizeof tree_prefix, &used, branch_codes[i]);
    return used;
}

// Spaces after the text of out (bytes long, so many columns) up to width columns, within
// the cap of a formatted line; returns the new length, the text terminated.
size_t pad_right(char* out, size_t bytes, size_t columns, size_t width) {
    size_t end = columns < width ? bytes + (width - columns) : bytes;
    if (end > LINE_CAP - 1) end = LINE_CAP - 1;
    for (size_t i = bytes; i < end; ++i) out[i] = ' ';
    out[end] = 0;
    return end;
}

// A text padded with spaces to width columns (its columns given), in the colour.
void put_padded(uint8_t color, const char* text, size_t bytes, size_t columns, size_t width) {
    char cell[LINE_CAP];
    rt_memcpy(cell, text, bytes);
    put_piece(color, cell, pad_right(cell, bytes, columns, width));
}

// One size counter's cell: its figure, comma-grouped in 64 bits whichever free-space call
// answered (a tree on a drive of the classic call may pass 4 GiB too), right-aligned in
// width columns (wider when the figure is), after blanks more spaces. Written as it is
// drawn, so a directory that shows its totals only formats nothing else; a figure below
// 2^32 (most of them) is grouped straight into the cell.
constexpr unsigned SIZE_CELL_CAP = unsigned{WIDE_TEXT_CAP} + TOTALS_ONLY_BLANKS + TOTAL_WIDTH;
void put_size(uint8_t color, const wide_count* count, unsigned which, size_t width, size_t blanks) {
    char cell[SIZE_CELL_CAP];
    char* end = cell + SIZE_CELL_CAP - 1;
    *end = 0;
    char* start;
    if (count->high == 0) {
        start = group_ulong(count->low, end);
    } else {
        const char* figure = format_wide(count, wide_texts[which]);
        size_t length = rt_strlen(figure);
        start = end - length;
        rt_memcpy(start, figure, length);
    }
    for (size_t shown = static_cast<size_t>(end - start); shown < width; ++shown) *--start = ' ';
    for (size_t i = 0; i < blanks; ++i) *--start = ' ';
    put_piece(color, start, static_cast<size_t>(end - start));
}

void put_sizes(uint8_t color, bool totals_only, const tree_node* node) {
    if (totals_only) {
        put_separator();
        put_size(color, &node->total_bytes, TOTAL_BYTES, TOTAL_WIDTH, TOTALS_ONLY_BLANKS);
    } else {
        put_size(color, &node->bytes, OWN_BYTES, OWN_WIDTH, 0);
        put_separator();
        put_size(color, &node->disk, OWN_DISK, OWN_WIDTH, 0);
        put_size(color, &node->total_bytes, TOTAL_BYTES, TOTAL_WIDTH, 1);
    }
    put_separator();
    put_size(color, &node->total_disk, TOTAL_DISK, TOTAL_WIDTH, 0);
    end_line();
}

// The prefix always fits a formatted line whole, with room for a name after it.
static_assert(sizeof tree_prefix < LINE_CAP, "the tree prefix fits a line");

// The line text: the prefix (prefix_bytes long) and the name, cut to fit a formatted line;
// returns its length.
size_t make_line_text(const tree_node* node, size_t prefix_bytes) {
    const char* name = tree_name(node);
    size_t name_bytes = rt_strlen(name);
    if (name_bytes > LINE_CAP - 1 - prefix_bytes) name_bytes = LINE_CAP - 1 - prefix_bytes;
    rt_memcpy(line_text, tree_prefix, prefix_bytes);
    rt_memcpy(line_text + prefix_bytes, name, name_bytes);
    line_text[prefix_bytes + name_bytes] = 0;
    return prefix_bytes + name_bytes;
}

// Every branch glyph of the prefix takes one column, so only the name is measured.
void draw_node(const tree_node* node, uint16_t level, unsigned glyphs, size_t prefix_bytes) {
    uint8_t color = level_color(level);
    size_t bytes = make_line_text(node, prefix_bytes);
    size_t prefix_columns = glyphs;
    size_t columns = prefix_columns + rt_text_columns(line_text + prefix_bytes, bytes - prefix_bytes);
    bool totals_only = wide_equal(node->bytes, node->total_bytes) && wide_equal(node->disk, node->total_disk);
    const line_shape& shape = shape_of(totals_only, columns);
    put_piece(color, line_text, pad_right(line_text, bytes, columns, shape.text_width));
    if (shape.sizes_below) {
        put_separator();
        if (shape.blank_width) {
            put_padded(color, "", 0, 0, shape.blank_width);
            put_separator();
        }
        end_line();
        if (totals_only) {
            put_padded(color, tree_prefix, prefix_bytes, prefix_columns, SECOND_LINE_TOTALS);
            put_padded(color, "", 0, 0, TOTALS_ONLY_GAP);
        } else {
            put_padded(color, tree_prefix, prefix_bytes, prefix_columns, SECOND_LINE_PREFIX);
        }
    }
    put_sizes(color, totals_only, node);
}

// One directory's line with the branch in front of it; afterwards the branch turns into
// the one that the lines below the directory carry at its level.
void draw_branch(const tree_node* node, uint16_t level) {
    unsigned glyphs = level < TREE_PREFIX_LIMIT ? level : TREE_PREFIX_LIMIT;
    if (glyphs) branch_codes[glyphs - 1] = node->next ? BRANCH_MORE : BRANCH_LAST;
    draw_node(node, level, glyphs, render_prefix(glyphs));
    if (glyphs) branch_codes[glyphs - 1] = node->next ? BRANCH_DOWN : BRANCH_NONE;
}

}  // namespace

void tree_lines(tree_node* list) {
    if (!list) return;
    separator_bytes = rt_strlcpy(separator_text, glyph_text(frame_chars[FRAME_VERTICAL]), sizeof separator_text);
    uint16_t top_level = tree_depth;
    tree_walk walk;
    walk_start(&walk, list);
    for (tree_node* node = list; node; node = walk_next(&walk)) {
        tree_depth = static_cast<uint16_t>(top_level + walk.depth - 1);
        draw_branch(node, tree_depth);
    }
    walk_end(&walk);
    tree_depth = top_level;
}
