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

namespace {

// Whether one of the eight bytes at text is below 0x20, 0x7F or NAME_ESCAPE (the classic
// tests for a zero byte, on the word, on it XOR 0x7F..., on it XOR 0xC0...).
bool word_needs_escape(const unsigned char* text) {
    const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    uint64_t word;
    std::memcpy(&word, text, 8);
    uint64_t below_space = (word - 0x20 * ones) & ~word & tops;
    uint64_t del = word ^ (0x7F * ones), escape = word ^ (uint64_t{NAME_ESCAPE} * ones);
    uint64_t is_del = (del - ones) & ~del & tops, is_escape = (escape - ones) & ~escape & tops;
    return (below_space | is_del | is_escape) != 0;
}

// The bytes of text (length bytes) before the first that needs an escape, looked at eight
// at a time; the last few bytes of a name of eight or more are looked at as its last eight.
size_t plain_prefix(const unsigned char* text, size_t length) {
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        if (word_needs_escape(text + at)) break;
    }
    bool words_plain = at + 8 > length;   // every whole word looked at was plain
    if (words_plain && at < length && length >= 8 && !word_needs_escape(text + length - 8)) return length;
    while (at < length && !needs_escape(text[at])) ++at;
    return at;
}

}  // namespace

// Names of a folder come by the thousand and seldom hold a byte to escape: the bytes up to
// the first such byte are measured and copied at once.
bool escape_name(const char* raw, char* dst, size_t cap) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(raw);
    size_t length = std::strlen(raw);
    size_t plain = plain_prefix(p, length);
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
