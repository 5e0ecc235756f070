// Display columns of UTF-8 text on a terminal, from the Unicode width data of utf8proc.
#include <utf8proc.h>

#include "rt/name_escape_host.h"
#include "rt/rt.h"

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
