// Cells of the host terminal: one UTF-8 character per cell (two cells for a wide one),
// with the Unicode width data of utf8proc, the same data that rt_text_columns counts by.
// Nothing that a terminal would obey as a control reaches it: C0 and C1 controls, DEL and
// the escaped control bytes of names become visible characters; invalid bytes become
// U+FFFD; characters of no width that cannot combine (format and bidirectional controls,
// joiners, line separators) are left out, so the terminal draws exactly the cells that
// rt_text_columns counted.
#include <utf8proc.h>

#include <cstring>

#include "rt/cells.h"
#include "rt/name_escape_host.h"

namespace {

const char replacement[] = "\xEF\xBF\xBD";   // U+FFFD

void set_text(cell_char* cell, const char* text, uint8_t width) {
    std::strncpy(cell->text, text, CELL_TEXT_CAP);
    cell->text[CELL_TEXT_CAP] = 0;
    cell->width = width;
}

// Decodes one code point of at most the next four bytes before the terminator;
// returns its length, or 0 for an invalid sequence.
size_t decode(const unsigned char* p, utf8proc_int32_t* cp) {
    size_t available = 0;
    while (available < 4 && p[available]) ++available;
    utf8proc_ssize_t k = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(available), cp);
    return k > 0 ? static_cast<size_t>(k) : 0;
}

// A mark that a terminal draws on the cell before it.
bool combines(utf8proc_int32_t cp) {
    utf8proc_category_t category = utf8proc_category(cp);
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

// Appends the marks that follow a character to its cell, as far as they fit.
size_t attach_marks(const unsigned char* p, size_t used, cell_char* cell) {
    size_t length = std::strlen(cell->text);
    for (;;) {
        utf8proc_int32_t mark = 0;
        size_t k = decode(p + used, &mark);
        if (k == 0 || utf8proc_charwidth(mark) != 0 || !combines(mark)) break;
        if (length + k <= CELL_TEXT_CAP) {
            std::memcpy(cell->text + length, p + used, k);
            length += k;
        }
        used += k;
    }
    cell->text[length] = 0;
    return used;
}

}  // namespace

size_t next_cell_char(const char* text, cell_char* cell) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    unsigned char c = p[0];
    if (c < 0x20 || c == 0x7F) {
        set_text(cell, visible_control(c), 1);
        return 1;
    }
    if (c < 0x80) {
        cell->text[0] = static_cast<char>(c);
        cell->text[1] = 0;
        cell->width = 1;
        // Marks are no ASCII characters: before one (or the end) there is none to attach.
        return p[1] < 0x80 ? 1 : attach_marks(p, 1, cell);
    }
    if (c == NAME_ESCAPE && p[1]) {
        set_text(cell, visible_control(static_cast<unsigned char>(p[1] ^ 0x40)), 1);
        return 2;
    }
    utf8proc_int32_t cp = 0;
    size_t used = decode(p, &cp);
    if (used == 0) {
        set_text(cell, replacement, 1);
        return 1;
    }
    if (cp >= 0x80 && cp < 0xA0) {
        set_text(cell, visible_control(0x80), 1);
        return used;
    }
    int width = utf8proc_charwidth(cp);
    if (width <= 0) {
        cell->text[0] = 0;
        cell->width = 0;
        return used;
    }
    std::memcpy(cell->text, p, used);
    cell->text[used] = 0;
    cell->width = static_cast<uint8_t>(width > 2 ? 2 : width);
    return attach_marks(p, used, cell);
}
