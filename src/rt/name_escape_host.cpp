#include "rt/name_escape_host.h"

#include <cstring>

void escape_name(std::string_view raw, std::string& out) {
    out.reserve(out.size() + raw.size());
    size_t start = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (!needs_escape(c)) continue;
        out.append(raw.substr(start, i - start));
        out.push_back(static_cast<char>(NAME_ESCAPE));
        out.push_back(static_cast<char>(c ^ 0x40));
        start = i + 1;
    }
    out.append(raw.substr(start));
}

// Names of a folder come by the thousand and seldom hold a byte to escape: the bytes up to
// the first such byte are measured and copied at once.
bool escape_name(const char* raw, char* dst, size_t cap) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw);
    size_t plain = 0;
    while (p[plain] && !needs_escape(p[plain])) ++plain;
    if (plain < cap) {
        std::memcpy(dst, raw, plain);
        if (!p[plain]) {
            dst[plain] = 0;
            return true;
        }
    } else {
        plain = 0;
    }
    size_t used = plain;
    for (p += plain; *p; ++p) {
        size_t need = needs_escape(*p) ? 2 : 1;
        if (used + need >= cap) {
            if (cap) dst[used] = 0;
            return false;
        }
        if (need == 2) {
            dst[used++] = static_cast<char>(NAME_ESCAPE);
            dst[used++] = static_cast<char>(*p ^ 0x40);
        } else {
            dst[used++] = static_cast<char>(*p);
        }
    }
    if (cap) dst[used] = 0;
    return true;
}

std::string unescape_name(std::string_view text) {
    // Most texts hold no escape: they are their own raw form.
    if (text.find(static_cast<char>(NAME_ESCAPE)) == std::string_view::npos) return std::string(text);
    std::string raw;
    raw.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == NAME_ESCAPE && i + 1 < text.size()) {
            raw.push_back(static_cast<char>(static_cast<unsigned char>(text[++i]) ^ 0x40));
        } else {
            raw.push_back(static_cast<char>(c));
        }
    }
    return raw;
}

const char* visible_control(unsigned char raw) {
    static char pictures[32][4];
    if (raw < 0x20) {
        unsigned cp = 0x2400u + raw;
        pictures[raw][0] = static_cast<char>(0xE0 | (cp >> 12));
        pictures[raw][1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        pictures[raw][2] = static_cast<char>(0x80 | (cp & 0x3F));
        pictures[raw][3] = 0;
        return pictures[raw];
    }
    if (raw == 0x7F) return "\xE2\x90\xA1";
    return "\xEF\xBF\xBD";
}
