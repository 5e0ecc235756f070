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
char* number_texts[4];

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
// empty size cell (up to 38 columns) or with the last separator only.
struct line_shape {
    uint8_t     totals_only;   // 1: the shape of a directory without subdirectories
    uint16_t    widest;        // the largest line text in columns that takes this shape
    const char* text_format;   // the line text on the first line
    const char* blank_cell;    // an empty size cell after the first separator, or null
    uint8_t     sizes_below;   // 1: the sizes go on a second line
};

const line_shape line_shapes[] = {
    {1, 26, "%-37s", nullptr, 0},
    {1, 38, "%-37s", "%26s", 1},
    {1, 0xFFFF, "%-64s", nullptr, 1},
    {0, 26, "%-26s", nullptr, 0},
    {0, 38, "%-38s", "%25s", 1},
    {0, 0xFFFF, "%-64s", nullptr, 1},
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

void put_separator(void) {
    put_text(settings.colorframe, glyph_text(frame_chars[FRAME_VERTICAL]));
}

void render_prefix(unsigned glyphs) {
    size_t used = 0;
    tree_prefix[0] = 0;
    for (unsigned i = 0; i < glyphs; ++i) append_glyph(tree_prefix, sizeof tree_prefix, &used, branch_codes[i]);
}

// The four sizes as texts: 64-bit figures with the extended free-space call, else
// their low 32 bits in number_texts.
void format_sizes(const tree_node* node, const char** texts) {
    const wide_count* counts[4] = {&node->bytes, &node->disk, &node->total_bytes, &node->total_disk};
    for (unsigned i = 0; i < 4; ++i) {
        texts[i] = extended_free_space ? format_wide(counts[i], wide_texts[i])
                                       : format_ulong(counts[i]->low, number_texts[i]);
    }
}

void free_number_texts() {
    for (int i = 3; i >= 0; --i) {
        rt_free(number_texts[i]);
        number_texts[i] = nullptr;
    }
}

void put_sizes(uint8_t color, bool totals_only, const char* const* texts) {
    if (totals_only) {
        put_separator();
        put_formatted(color, "            %14s", texts[TOTAL_BYTES]);
    } else {
        put_formatted(color, "%11s", texts[OWN_BYTES]);
        put_separator();
        put_formatted(color, "%11s %14s", texts[OWN_DISK], texts[TOTAL_BYTES]);
    }
    put_separator();
    put_formatted(color, "%14s", texts[TOTAL_DISK]);
    put_newline();
}

void draw_node(const tree_node* node, uint16_t level) {
    uint8_t color = level_color(level);
    rt_format(line_text, sizeof line_text, "%s%s", tree_prefix, tree_name(node));
    size_t columns = rt_text_columns(line_text, rt_strlen(line_text));
    bool totals_only = wide_equal(node->bytes, node->total_bytes) && wide_equal(node->disk, node->total_disk);
    const char* texts[4];
    format_sizes(node, texts);
    const line_shape& shape = shape_of(totals_only, columns);
    put_formatted(color, shape.text_format, line_text);
    if (shape.sizes_below) {
        put_separator();
        if (shape.blank_cell) {
            put_formatted(color, shape.blank_cell, "");
            put_separator();
        }
        put_newline();
        put_formatted(color, totals_only ? "%-27s          " : "%-26s", tree_prefix);
    }
    put_sizes(color, totals_only, texts);
}

// One directory's line with the branch in front of it; afterwards the branch turns into
// the one that the lines below the directory carry at its level.
void draw_branch(const tree_node* node, uint16_t level) {
    unsigned glyphs = level < TREE_PREFIX_LIMIT ? level : TREE_PREFIX_LIMIT;
    if (glyphs) branch_codes[glyphs - 1] = node->next ? BRANCH_MORE : BRANCH_LAST;
    render_prefix(glyphs);
    draw_node(node, level);
    if (glyphs) branch_codes[glyphs - 1] = node->next ? BRANCH_DOWN : BRANCH_NONE;
}

}  // namespace

void make_number_texts(void) {
    for (int i = 0; i < 4; ++i) {
        number_texts[i] = static_cast<char*>(rt_alloc(NUMBER_TEXT_CAP));
        if (!number_texts[i]) exit_program(EXIT_NO_MEMORY, nullptr);
        format_ulong(0, number_texts[i]);
    }
    rt_atexit(free_number_texts);
}

void tree_lines(tree_node* list) {
    if (!list) return;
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
