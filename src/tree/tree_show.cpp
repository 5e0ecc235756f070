// The tree table's frame: the heading with the directory, the volume label and the
// three-row column heading, and the footer with the drive's space.
#include "tree/tree_show.h"

#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/specs.h"
#include "show/output.h"
#include "show/totals.h"
#include "tree/tree_scan.h"

namespace {

// Code page 437 characters of the fixed separator row and the branches.
enum : uint8_t {
    CP_BAR_RIGHT = 0xC3,      // ├
    CP_LINE = 0xC4,           // ─
    CP_TEE_DOWN = 0xC2,       // ┬
    CP_CROSS = 0xC5,          // ┼
};

enum { HEADING_NAME_WIDTH = 38 };   // "%-38s" of the directory in the heading

// A glyph that replaces the fill of a frame line at one column.
struct column_mark {
    uint8_t column;
    uint8_t code;
};

constexpr unsigned LINE_TEXT_CAP = unsigned{FRAME_LENGTH} * GLYPH_TEXT_CAP + 1;

// A table-wide line of one fill glyph with marks at rising columns, starting with
// `blank` spaces.
void put_marked_line(uint8_t color, unsigned blank, uint8_t fill, const column_mark* marks,
                     unsigned count) {
    char line[LINE_TEXT_CAP];
    size_t used = 0;
    line[0] = 0;
    unsigned next = 0;
    for (unsigned column = 0; column < FRAME_LENGTH; ++column) {
        uint8_t code = column < blank ? static_cast<uint8_t>(' ') : fill;
        if (next < count && marks[next].column == column) code = marks[next++].code;
        append_glyph(line, sizeof line, &used, code);
    }
    put_text(color, line);
    put_newline();
}

void put_vertical(void) {
    put_text(settings.colorframe, glyph_text(frame_chars[FRAME_VERTICAL]));
}

// One heading row: four texts in colornhead with a vertical between each two.
void put_heading_row(const char* const* cells) {
    for (unsigned i = 0; cells[i]; ++i) {
        if (i) put_vertical();
        put_text(settings.colornhead, cells[i]);
    }
    put_newline();
}

const char* const heading_row_1[] = {
    "                         ", "   size of requested   ", "    total size,  including", nullptr};
const char* const heading_row_2[] = {
    "Subdirectory names       ", "       directory       ", "     lower subdirectories", nullptr};
const char* const heading_row_3[] = {
    "                         ", "  in bytes ", " disk space", "   in bytes   ", "  disk space",
    nullptr};

// The fixed separator row between heading rows 2 and 3: code page 437 in every mode.
const column_mark separator_marks[] = {
    {25, CP_BAR_RIGHT}, {37, CP_TEE_DOWN}, {49, CP_CROSS}, {64, CP_TEE_DOWN}};

void put_directory_line(void) {
    put_text(settings.colornhead, "Directory of ");
    put_formatted(settings.colorxhead, "%-38s", group_dir);
    if (rt_text_columns(group_dir, rt_strlen(group_dir)) > HEADING_NAME_WIDTH) put_newline();
    put_text(settings.colornhead, " Volume label is ");
    put_text(settings.colorxhead, volume_label);
    put_newline();
}

void put_classic_space(void) {
    char number[ULONG_TEXT_CAP];
    put_text(settings.colornhead, "Disk capacity = ");
    put_text(settings.colorxhead, format_ulong(disk_total_bytes, number));
    put_text(settings.colornhead, " bytes, Available disk space = ");
    put_text(settings.colorxhead, format_ulong(disk_free_bytes, number));
    put_text(settings.colornhead, " bytes");
    put_newline();
}

}  // namespace

void append_glyph(char* text, size_t cap, size_t* used, uint8_t code) {
    for (const char* g = glyph_text(code); *g && *used + 1 < cap; ++g) text[(*used)++] = *g;
    text[*used] = 0;
}

void tree_heading(void) {
    uint8_t horizontal = frame_chars[FRAME_HORIZONTAL];
    put_directory_line();
    const column_mark top[] = {{25, frame_chars[FRAME_DOWN_TEE]}, {49, frame_chars[FRAME_DOWN_TEE]}};
    put_marked_line(settings.colorframe, 0, horizontal, top, 2);
    put_heading_row(heading_row_1);
    put_heading_row(heading_row_2);
    put_marked_line(settings.colorframe, 25, CP_LINE, separator_marks, 4);
    put_heading_row(heading_row_3);
    const column_mark closing[] = {{25, frame_chars[FRAME_UP_TEE]}, {37, frame_chars[FRAME_CROSS]},
                                   {49, frame_chars[FRAME_UP_TEE]}, {64, frame_chars[FRAME_CROSS]}};
    put_marked_line(settings.colorframe, 0, horizontal, closing, 4);
}

void tree_footer(void) {
    const column_mark bottom[] = {{37, frame_chars[FRAME_UP_TEE]}, {64, frame_chars[FRAME_UP_TEE]}};
    put_marked_line(settings.colorframe, 0, frame_chars[FRAME_HORIZONTAL], bottom, 2);
    if (extended_free_space) show_disk_space();
    else put_classic_space();
}

void show_tree(void) {
    tree_heading();
    tree_depth = 0;
    tree_lines(tree_root);
    tree_footer();
}
