// Making 8.3 aliases: the basis of each name, then the tails.
#include "scan/short_names_host.h"

#include <stdint.h>

#include <algorithm>
#include <cstring>

namespace {

// Characters a FAT short name cannot hold besides blanks and dots: controls, DEL and
// "*+,/:;<=>?[\]|, one bit each for the ASCII range.
constexpr uint64_t UNUSABLE_LOW = 0xFFFFFFFFULL | 1ULL << '"' | 1ULL << '*' | 1ULL << '+' | 1ULL << ',' |
                                  1ULL << '/' | 1ULL << ':' | 1ULL << ';' | 1ULL << '<' | 1ULL << '=' |
                                  1ULL << '>' | 1ULL << '?';
constexpr uint64_t UNUSABLE_HIGH = 1ULL << ('[' - 64) | 1ULL << ('\\' - 64) | 1ULL << (']' - 64) |
                                   1ULL << ('|' - 64) | 1ULL << (0x7F - 64);

bool unusable(unsigned char c) {
    return c < 64 ? (UNUSABLE_LOW >> c & 1) != 0 : c < 128 && (UNUSABLE_HIGH >> (c - 64) & 1) != 0;
}

struct basis {
    char    primary[9] = {};     // up to 8 characters
    char    ext[4] = {};         // up to 3 characters
    uint8_t primary_length = 0;
    uint8_t ext_length = 0;
    bool    lossy = false;       // something was replaced, dropped or cut
};

// Appends the usable form of c (or '_') to the field; notes a cut when it is full.
void put_char(char* field, size_t width, size_t* used, char c, bool* lossy) {
    if (*used < width) {
        field[(*used)++] = c;
    } else {
        *lossy = true;
    }
}

// Copies the characters of text[from, to) into a field, upper case, replacing what an
// 8.3 name cannot hold; multi-byte UTF-8 characters become one '_' each. Its length.
size_t fill(std::string_view text, size_t from, size_t to, char* field, size_t width, basis* b) {
    size_t used = 0;
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '.') {
            b->lossy = true;
            continue;
        }
        if (c >= 0x80) {
            if ((c & 0xC0) == 0x80) continue;   // continuation bytes of one character
            b->lossy = true;
            put_char(field, width, &used, '_', &b->lossy);
            continue;
        }
        if (unusable(c)) {
            b->lossy = true;
            c = '_';
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        put_char(field, width, &used, static_cast<char>(c), &b->lossy);
    }
    field[used] = 0;
    return used;
}

basis basis_of(std::string_view name) {
    basis b;
    size_t start = 0;
    while (start < name.size() && (name[start] == '.' || name[start] == ' ')) {
        ++start;
        b.lossy = true;
    }
    size_t last_dot = name.rfind('.');
    if (last_dot == std::string_view::npos || last_dot < start) last_dot = name.size();
    // The primary part ends at the first dot; dots inside it make the name lossy.
    size_t first_dot = name.find('.', start);
    if (first_dot == std::string_view::npos) first_dot = name.size();
    if (first_dot < last_dot) b.lossy = true;
    b.primary_length = static_cast<uint8_t>(fill(name, start, first_dot, b.primary, 8, &b));
    if (last_dot < name.size()) b.ext_length = static_cast<uint8_t>(fill(name, last_dot + 1, name.size(), b.ext, 3, &b));
    if (!b.primary[0]) {
        std::strcpy(b.primary, "_");
        b.primary_length = 1;
        b.lossy = true;
    }
    return b;
}

// An alias as a fixed text, NUL-padded (at most 13 characters, with a tail of 8 digits),
// so that the tables of one directory compare and hash it as two words.
struct alias_text {
    char text[16];
};

bool operator==(const alias_text& a, const alias_text& b) { return std::memcmp(a.text, b.text, sizeof a.text) == 0; }

// Appends text to a fixed text, as far as it has room.
void append(alias_text* alias, size_t* used, const char* text, size_t length) {
    length = std::min(length, sizeof alias->text - 1 - *used);
    std::memcpy(alias->text + *used, text, length);
    *used += length;
}

// primary[.ext] for a primary part cut to keep characters, with tail ("~N", may be empty).
alias_text alias_of_parts(const basis& b, size_t keep, const char* tail, size_t tail_length) {
    alias_text alias{};
    size_t used = 0;
    append(&alias, &used, b.primary, keep);
    append(&alias, &used, tail, tail_length);
    if (b.ext[0]) {
        append(&alias, &used, ".", 1);
        append(&alias, &used, b.ext, b.ext_length);
    }
    return alias;
}

alias_text without_tail(const basis& b) { return alias_of_parts(b, b.primary_length, "", 0); }

// The basis with the tail "~number", the primary part cut so that both fit in 8 characters.
alias_text with_tail(const basis& b, uint64_t number) {
    char digits[24];
    size_t count = sizeof digits;
    do {
        digits[--count] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    digits[--count] = '~';
    size_t tail_length = sizeof digits - count;
    size_t keep = std::min<size_t>(b.primary_length, 8 - std::min<size_t>(tail_length, 8));
    return alias_of_parts(b, keep, digits + count, tail_length);
}

// Every byte of the text reaches the low bits that pick a slot (texts of one directory
// often differ in one byte only).
size_t hash_of(const alias_text& key) {
    uint64_t low, high;
    std::memcpy(&low, key.text, sizeof low);
    std::memcpy(&high, key.text + sizeof low, sizeof high);
    uint64_t h = low ^ (high * 0x9E3779B97F4A7C15ULL);
    h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDULL;
    h = (h ^ (h >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    return static_cast<size_t>(h ^ (h >> 33));
}

// An open-addressing table of fixed texts (Slot: a record with the text as its key, empty
// when free) that grows when half full.
template <typename Slot>
class text_slots {
public:
    explicit text_slots(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2) capacity *= 2;
        slots_.assign(capacity, Slot{});
    }
    // The slot of a text; *added when it was free (its key is then set).
    Slot& at(const alias_text& key, bool* added) {
        if (count_ * 2 >= slots_.size()) grow();
        Slot& slot = slots_[find(key)];
        *added = !slot.key.text[0];
        if (*added) {
            slot.key = key;
            ++count_;
        }
        return slot;
    }

    bool has(const alias_text& key) const { return slots_[find(key)].key.text[0] != 0; }

private:
    size_t find(const alias_text& key) const {
        size_t mask = slots_.size() - 1;
        size_t i = hash_of(key) & mask;
        while (slots_[i].key.text[0] && !(slots_[i].key == key)) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Slot> old(slots_.size() * 2, Slot{});
        old.swap(slots_);
        for (const Slot& kept : old) {
            if (kept.key.text[0]) slots_[find(kept.key)] = kept;
        }
    }
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

struct alias_slot {
    alias_text key;
};

struct number_slot {
    alias_text key;
    uint64_t   number;
};

using alias_set = text_slots<alias_slot>;          // aliases given out
using alias_numbers = text_slots<number_slot>;     // a number per text

// True when the alias was not given yet (and is now).
bool take(alias_set* taken, const alias_text& alias) {
    bool added;
    taken->at(alias, &added);
    return added;
}

// The number of a text, fresh when it was not there yet.
uint64_t& number_of(alias_numbers* numbers, const alias_text& key, uint64_t fresh) {
    bool added;
    number_slot& slot = numbers->at(key, &added);
    if (added) slot.number = fresh;
    return slot.number;
}

uint64_t first_with_digits_of(uint64_t number) {
    uint64_t first = 1;
    while (number >= first * 10) first *= 10;
    return first;
}

// A name's place in the byte order with its basis: its first 16 bytes packed into two
// words (names hold no NUL, so the zero padding sorts a shorter name first) decide the
// order unless they are equal, when the names are compared in full.
struct ranked_name {
    uint64_t high, low;
    size_t   position;   // in the list of names
    basis    b;
};

// The names in byte order with their bases, made in one pass in list order.
std::vector<ranked_name> byte_order(const std::vector<std::string>& names) {
    std::vector<ranked_name> ranked(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, names[i].data(), std::min(names[i].size(), sizeof bytes));
        uint64_t high = 0, low = 0;
        for (size_t at = 0; at < 8; ++at) high = high << 8 | bytes[at];
        for (size_t at = 8; at < 16; ++at) low = low << 8 | bytes[at];
        ranked[i] = ranked_name{high, low, i, basis_of(names[i])};
    }
    std::sort(ranked.begin(), ranked.end(), [&](const ranked_name& a, const ranked_name& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return names[a.position] < names[b.position];
    });
    return ranked;
}

// Gives each name that needs one (in byte order of the names) the lowest tail not taken,
// trying one number after another from the one after its basis's last. A tail cuts the
// primary part so that "~N" fits in 8 characters, so the tails of one digit count share
// their cut prefix among every basis that begins alike (FILE0123.TXT and FILE0124.TXT both
// make FILE01~1.TXT ... FILE01~9.TXT). Each such run, named by its first alias, keeps the
// lowest number not yet tried: every number below it is taken, and a basis's next number
// is never above it (it was the run's lowest when the basis got its last tail), so the
// probe starts there. So every tail is tried once in all instead of once per basis, no
// tail is given twice, and a tail is taken before it is tried only when an 8.3 name of the
// folder holds it.
void give_tails(const std::vector<ranked_name>& ranked, const std::vector<size_t>& need_tail,
                const alias_set& names_83, std::vector<alias_text>* given) {
    if (need_tail.empty()) return;
    alias_numbers next_tail(16);     // full basis -> number to try
    alias_numbers lowest_free(16);   // first alias of a run -> lowest number not tried
    for (size_t i : need_tail) {
        const basis& b = ranked[i].b;
        uint64_t& number = number_of(&next_tail, without_tail(b), 1);
        for (;;) {
            uint64_t first = first_with_digits_of(number);
            uint64_t& low = number_of(&lowest_free, with_tail(b, first), first);
            number = std::max(number, low);
            if (number >= first * 10) continue;   // the run is full: on to more digits
            alias_text alias = with_tail(b, number);
            low = ++number;
            if (!names_83.has(alias)) {
                (*given)[i] = alias;
                break;
            }
        }
    }
}

// The alias of each name by its rank in the byte order: the 8.3 names first, then the
// tails.
std::vector<alias_text> aliases_by_rank(const std::vector<ranked_name>& ranked) {
    size_t fitting = 0;
    for (const ranked_name& name : ranked) fitting += !name.b.lossy;
    std::vector<alias_text> given(ranked.size());
    alias_set names_83(fitting);
    std::vector<size_t> need_tail;
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
        alias_text alias = without_tail(ranked[rank].b);
        if (!ranked[rank].b.lossy && take(&names_83, alias)) {
            given[rank] = alias;
        } else {
            need_tail.push_back(rank);
        }
    }
    give_tails(ranked, need_tail, names_83, &given);
    return given;
}

}  // namespace

bool alias_without_tail(std::string_view name, char alias[SHORT_NAME_CAP]) {
    basis b = basis_of(name);
    alias_text text = without_tail(b);
    std::memcpy(alias, text.text, std::strlen(text.text) + 1);
    return !b.lossy;
}

std::vector<std::string> make_aliases(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::vector<ranked_name> ranked = byte_order(names);
    std::vector<alias_text> given = aliases_by_rank(ranked);
    std::vector<std::string> aliases(names.size());
    for (size_t rank = 0; rank < ranked.size(); ++rank) aliases[ranked[rank].position] = given[rank].text;
    return aliases;
}
