// Display columns of UTF-8 text on a terminal, from the Unicode width data of utf8proc.
#include <utf8proc.h>

#include "rt/name_escape_host.h"
#include "rt/rt.h"

namespace {

// U+2500 to U+257F, the frame and branch characters of the tables and the tree (E2 94 80 to
// E2 95 BF): one column each, known without the width tables.
bool is_box_drawing(const unsigned char* p, size_t left) {
    return left >= 3 && p[0] == 0xE2 && (p[1] == 0x94 || p[1] == 0x95) && (p[2] & 0xC0) == 0x80;
}

}  // namespace

size_t rt_text_columns(const char* s, size_t nbytes) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    size_t columns = 0;
    size_t i = 0;
    while (i < nbytes) {
        unsigned char c = p[i];
        if (c < 0x80) {
            columns += 1;
            ++i;
            continue;
        }
        if (c == NAME_ESCAPE && i + 1 < nbytes) {
            columns += 1;   // shown as one visible character
            i += 2;
            continue;
        }
        if (is_box_drawing(p + i, nbytes - i)) {
            columns += 1;
            i += 3;
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t k = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(nbytes - i), &cp);
        if (k <= 0) {
            columns += 1;   // an invalid byte is shown as one replacement character
            ++i;
            continue;
        }
        int w = utf8proc_charwidth(cp);
        columns += w > 0 ? static_cast<size_t>(w) : (cp >= 0x80 && cp < 0xA0 ? 1 : 0);
        i += static_cast<size_t>(k);
    }
    return columns;
}
