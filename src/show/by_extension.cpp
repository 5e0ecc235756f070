// The layout by extension: each extension once as a heading, its names after it on the
// same line, wrapping before column 80. The list arrives sorted by extension.
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "show/cells.h"
#include "show/layouts.h"
#include "show/output.h"
#include "show/totals.h"

namespace {

const unsigned SHORT_NAME_SLOT = 9;   // the base padded to 8, then a blank

enum { EXT_PIECE_CAP = EXT_CAP * 4 + 8 };   // an extension padded to its widest, ": "

unsigned widest_extension() {
    unsigned widest = 0;
    for (const file_entry* e = file_list; e; e = e->next) {
        unsigned columns = text_columns(e->ext);
        if (columns > widest) widest = columns;
    }
    return widest;
}

bool same_extension(const char* a, const char* b) { return rt_compare_folded(a, b) == 0; }

// In this layout a directory is always in colordir and the S/H/R rule does not apply.
uint8_t plain_name_color(const file_entry* e) {
    return e->is_dir ? settings.colordir : e->name_color;
}

// A long name is shown without its last extension; a name without a dot, whole.
void put_long_name(uint8_t color, const char* name) {
    const char* dot = rt_strrchr(name, '.');
    if (!dot) {
        put_text(color, name);
        return;
    }
    char base[LONG_NAME_CAP];
    size_t length = static_cast<size_t>(dot - name);
    if (length >= sizeof base) length = sizeof base - 1;
    rt_memcpy(base, name, length);
    base[length] = 0;
    put_text(color, base);
}

}  // namespace

void show_by_extension(void) {
    unsigned widest = widest_extension();
    int width = static_cast<int>(widest);
    show_header();
    unsigned column = 0;
    const char* previous = "";
    bool first = true;
    bool new_line = true;
    char piece[EXT_PIECE_CAP];
    for (const file_entry* e = file_list; e; e = e->next) {
        if (first || !same_extension(e->ext, previous)) {
            if (!first) put_newline();
            rt_format(piece, sizeof piece, "%-*s: ", width, e->ext);
            put_text(e->name_color, piece);
            column = widest + 2;
            previous = e->ext;
            new_line = true;
            first = false;
        }
        uint8_t color = plain_name_color(e);
        unsigned name_width = long_names_active ? text_columns(e->name) + 2 : SHORT_NAME_SLOT;
        if (name_width + column > SCREEN_COLUMNS) {
            if (long_names_active) put_text(color, ", ");
            put_newline();
            rt_format(piece, sizeof piece, "%*s  ", width, " ");
            put_text(e->name_color, piece);
            column = widest + 2;
            new_line = true;
        }
        if (new_line) new_line = false;
        else if (long_names_active) put_text(color, ", ");
        if (long_names_active) {
            put_long_name(color, e->name);
        } else {
            rt_format(piece, sizeof piece, "%-8s ", e->base);
            put_text(color, piece);
        }
        column += name_width;
    }
    put_newline();
    show_footer();
}
