// Wildcard matching of the short-name and long-name searches.
#include "scan/wildcards_host.h"

#include <utf8proc.h>

#include <cstring>

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Fills one field of the 11-character form: '*' fills the rest with '?'.
size_t fill_field(std::string_view text, size_t at, char* field, size_t width) {
    size_t used = 0;
    while (at < text.size() && text[at] != '.') {
        char c = text[at++];
        if (c == '*') {
            while (used < width) field[used++] = '?';
        } else if (used < width) {
            field[used++] = upper_ascii(c);
        }
    }
    return at;
}

void name_form(std::string_view name, char form[FCB_NAME_BYTES]) {
    std::memset(form, ' ', FCB_NAME_BYTES);
    if (name == "." || name == "..") {
        std::memcpy(form, name.data(), name.size());
        return;
    }
    size_t at = fill_field(name, 0, form, 8);
    if (at < name.size()) fill_field(name, at + 1, form + 8, 3);
}

// One character of a name: a code point folded to lower case, or the raw byte (marked
// above the Unicode range) where the bytes are no valid UTF-8.
int32_t next_folded(std::string_view text, size_t* at) {
    unsigned char first = static_cast<unsigned char>(text[*at]);
    if (first < 0x80) {
        ++*at;
        return (first >= 'A' && first <= 'Z') ? first + 32 : first;
    }
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + *at),
                                               static_cast<utf8proc_ssize_t>(text.size() - *at), &code);
    if (length <= 0) {
        ++*at;
        return 0x200000 + first;
    }
    *at += static_cast<size_t>(length);
    return utf8proc_tolower(code);
}

// '*' any run, '?' one character: the usual greedy match that backs up to the last star.
bool glob_match(std::string_view pattern, std::string_view name) {
    size_t p = 0, n = 0;
    size_t star_p = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star_p = ++p;
            star_n = n;
            continue;
        }
        if (p < pattern.size()) {
            size_t p_next = p, n_next = n;
            bool same;
            if (pattern[p] == '?') {
                ++p_next;
                next_folded(name, &n_next);
                same = true;
            } else {
                same = next_folded(pattern, &p_next) == next_folded(name, &n_next);
            }
            if (same) {
                p = p_next;
                n = n_next;
                continue;
            }
        }
        if (star_p == std::string_view::npos) return false;
        p = star_p;
        next_folded(name, &star_n);
        n = star_n;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

bool has_wildcards(std::string_view text) {
    for (char c : text) {
        if (c == '*' || c == '?') return true;
    }
    return false;
}

void short_pattern_form(std::string_view pattern, char form[FCB_NAME_BYTES]) { name_form(pattern, form); }

bool short_name_matches(const char form[FCB_NAME_BYTES], std::string_view name) {
    char entry[FCB_NAME_BYTES];
    name_form(name, entry);
    for (int i = 0; i < FCB_NAME_BYTES; ++i) {
        if (form[i] != '?' && form[i] != entry[i]) return false;
    }
    return true;
}

bool short_form_matches_all(const char form[FCB_NAME_BYTES]) {
    for (int i = 0; i < FCB_NAME_BYTES; ++i) {
        if (form[i] != '?') return false;
    }
    return true;
}

bool long_pattern_matches_all(std::string_view pattern) { return pattern == "*" || pattern == "*.*"; }

bool long_name_matches(std::string_view pattern, std::string_view name) {
    if (long_pattern_matches_all(pattern)) return true;
    if (glob_match(pattern, name)) return true;
    size_t length = pattern.size();
    if (length >= 2 && pattern.substr(length - 2) == ".*") {
        return glob_match(pattern.substr(0, length - 2), name);
    }
    if (length >= 1 && pattern[length - 1] == '.' && name.find('.') == std::string_view::npos) {
        return glob_match(pattern.substr(0, length - 1), name);
    }
    return false;
}

// An ASCII byte folds to itself in lower case (next_folded's first case), inline: most names
// are ASCII, and the folded index compares and hashes every name it is asked for.
uint32_t folded_ascii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32u : c; }

namespace {

enum : uint64_t { HIGH_BITS = 0x8080808080808080ULL, EACH_BYTE = 0x0101010101010101ULL };

uint64_t word_at(std::string_view text, size_t at) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Eight ASCII bytes (no high bit) in lower case at once: a byte from 'A' to 'Z' gets 0x20.
// Adding 0x80 - 'A' sets a byte's high bit from 'A' up, adding 0x80 - 'Z' - 1 from past 'Z'
// up; no byte below 0x80 carries into the next.
uint64_t folded_ascii_word(uint64_t word) {
    uint64_t from_a = word + EACH_BYTE * (0x80 - 'A');
    uint64_t past_z = word + EACH_BYTE * (0x80 - 'Z' - 1);
    return word | ((from_a & ~past_z & HIGH_BITS) >> 2);
}

}  // namespace

// The ASCII stretches that both names have go eight bytes at a time (each ASCII byte is one
// character folded to one byte, so both names stay in step); the rest character by
// character.
bool names_equal_ignoring_case(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i + 8 <= a.size() && j + 8 <= b.size()) {
        uint64_t x = word_at(a, i), y = word_at(b, j);
        if ((x | y) & HIGH_BITS) break;
        if (folded_ascii_word(x) != folded_ascii_word(y)) return false;
        i += 8;
        j += 8;
    }
    while (i < a.size() && j < b.size()) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
        if (x < 0x80 && y < 0x80) {
            if (folded_ascii(x) != folded_ascii(y)) return false;
            ++i;
            ++j;
        } else if (next_folded(a, &i) != next_folded(b, &j)) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

uint64_t hash_ignoring_case(std::string_view name) {
    uint64_t hash = 1469598103934665603ULL;
    size_t at = 0;
    while (at < name.size()) {
        unsigned char c = static_cast<unsigned char>(name[at]);
        uint32_t folded = c < 0x80 ? (++at, folded_ascii(c)) : static_cast<uint32_t>(next_folded(name, &at));
        hash = (hash ^ folded) * 1099511628211ULL;
    }
    return hash ^ (hash >> 29);
}
