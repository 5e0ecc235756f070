// Making 8.3 aliases: the basis of each name, then the tails.
#include "scan/short_names_host.h"

#include "scan/name_order_host.h"

#include <stdint.h>

#include <algorithm>
#include <cstring>

namespace {

// Characters a FAT short name cannot hold besides blanks and dots: controls, DEL and
// "*+,/:;<=>?[\]|.
constexpr bool unusable(unsigned char c) {
    const char* listed = "\"*+,/:;<=>?[\\]|";
    for (const char* at = listed; *at; ++at) {
        if (c == static_cast<unsigned char>(*at)) return true;
    }
    return c < 0x20 || c == 0x7F;
}

// What one byte of a name becomes in an alias: a character (upper case, or '_' for one an
// alias cannot hold and for each multi-byte UTF-8 character, at its lead byte), or nothing
// (blanks, dots, UTF-8 continuation bytes); lossy when the alias no longer says it.
struct byte_rule {
    char out;     // 0: dropped
    bool lossy;
};

constexpr byte_rule rule_of(unsigned char c) {
    if (c == ' ' || c == '.') return {0, true};
    if (c >= 0x80) return (c & 0xC0) == 0x80 ? byte_rule{0, false} : byte_rule{'_', true};
    if (unusable(c)) return {'_', true};
    if (c >= 'a' && c <= 'z') return {static_cast<char>(c - 32), false};
    return {static_cast<char>(c), false};
}

struct byte_rules {
    byte_rule of[256];
};

constexpr byte_rules make_byte_rules() {
    byte_rules rules{};
    for (unsigned c = 0; c < 256; ++c) rules.of[c] = rule_of(static_cast<unsigned char>(c));
    return rules;
}

constexpr byte_rules BYTE_RULES = make_byte_rules();

struct basis {
    char    primary[9] = {};     // up to 8 characters
    char    ext[4] = {};         // up to 3 characters
    uint8_t primary_length = 0;
    uint8_t ext_length = 0;
    bool    lossy = false;       // something was replaced, dropped or cut
};

// Copies the characters of text[from, to) into a field as an alias holds them (BYTE_RULES),
// noting a cut when it is full: nothing after that changes the field. Its length.
size_t fill(std::string_view text, size_t from, size_t to, char* field, size_t width, basis* b) {
    size_t used = 0;
    bool lossy = false;
    for (size_t i = from; i < to; ++i) {
        const byte_rule& rule = BYTE_RULES.of[static_cast<unsigned char>(text[i])];
        lossy |= rule.lossy;
        if (!rule.out) continue;
        if (used == width) {
            lossy = true;
            break;
        }
        field[used++] = rule.out;
    }
    field[used] = 0;
    b->lossy |= lossy;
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

// The alias of parts that do not fit one fixed text (a tail of more than 7 digits), cut
// where the text ends.
alias_text cut_alias_of_parts(const basis& b, size_t keep, const char* tail, size_t tail_length) {
    alias_text alias{};
    const size_t room = sizeof alias.text - 1;
    size_t used = 0;
    for (size_t i = 0; i < keep; ++i) alias.text[used++] = b.primary[i];
    for (size_t i = 0; i < tail_length && used < room; ++i) alias.text[used++] = tail[i];
    if (b.ext_length && used < room) {
        alias.text[used++] = '.';
        for (size_t i = 0; i < b.ext_length && used < room; ++i) alias.text[used++] = b.ext[i];
    }
    return alias;
}

// primary[.ext] for a primary part cut to keep characters, with tail ("~N", may be empty).
// The parts are copied whole (the basis's fields are NUL-padded), then what follows the
// kept characters and the tail is cleared.
alias_text alias_of_parts(const basis& b, size_t keep, const char* tail, size_t tail_length) {
    enum { PRIMARY_ROOM = 8 };
    if (keep + tail_length > PRIMARY_ROOM) return cut_alias_of_parts(b, keep, tail, tail_length);
    alias_text alias{};
    std::memcpy(alias.text, b.primary, PRIMARY_ROOM);
    for (size_t i = 0; i < tail_length; ++i) alias.text[keep + i] = tail[i];
    size_t used = keep + tail_length;
    for (size_t i = used; i < PRIMARY_ROOM; ++i) alias.text[i] = 0;
    if (b.ext_length) {
        alias.text[used] = '.';
        std::memcpy(alias.text + used + 1, b.ext, sizeof b.ext);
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
    bool empty() const { return count_ == 0; }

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

// The numbers of one digit count: the first of them and the count.
struct digit_run {
    uint64_t first;
    size_t   digits;
};

digit_run digit_run_of(uint64_t number) {
    digit_run run{1, 1};
    while (number >= run.first * 10) {
        run.first *= 10;
        ++run.digits;
    }
    return run;
}

// The first alias of a run of tails of one digit count (~1, ~10, ~100 ...), as with_tail
// makes it.
alias_text first_of_run(const basis& b, const digit_run& run) {
    static const char tail[] = "~10000000000000000000";
    size_t tail_length = run.digits + 1;
    size_t keep = std::min<size_t>(b.primary_length, 8 - std::min<size_t>(tail_length, 8));
    return alias_of_parts(b, keep, tail, tail_length);
}

// The alias with_tail(b, number) makes, from the first alias of number's run: the same but
// for the digits, written in their place. A tail of more than 7 digits does not fit whole
// (it is made anew).
alias_text in_run(const alias_text& first, const basis& b, const digit_run& run, uint64_t number) {
    if (run.digits > 7) return with_tail(b, number);
    alias_text alias = first;
    size_t at = std::min<size_t>(b.primary_length, 8 - (run.digits + 1)) + run.digits;
    for (size_t i = 0; i < run.digits; ++i, number /= 10) alias.text[at - i] = static_cast<char>('0' + number % 10);
    return alias;
}

// A name of the list with its basis, in the byte order of the names.
struct ranked_name {
    size_t position;   // in the list of names
    basis  b;
};

// The bases are made in the order the names lie in memory and then gathered in byte order,
// each a few ranks ahead asked for before it is read: a large folder's names read in byte
// order would each be a miss of the cache.
std::vector<ranked_name> byte_order(const std::vector<std::string>& names) {
    enum { GATHER_AHEAD = 16 };
    std::vector<basis> bases(names.size());
    for (size_t i = 0; i < names.size(); ++i) bases[i] = basis_of(names[i]);
    std::vector<size_t> order = byte_order_of(names);
    std::vector<ranked_name> ranked(names.size());
    for (size_t rank = 0; rank < order.size(); ++rank) {
        if (rank + GATHER_AHEAD < order.size()) __builtin_prefetch(&bases[order[rank + GATHER_AHEAD]]);
        ranked[rank] = ranked_name{order[rank], bases[order[rank]]};
    }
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
    bool no_83_names = names_83.empty();
    for (size_t i : need_tail) {
        const basis& b = ranked[i].b;
        uint64_t& number = number_of(&next_tail, without_tail(b), 1);
        for (;;) {
            digit_run run = digit_run_of(number);
            alias_text first = first_of_run(b, run);
            uint64_t& low = number_of(&lowest_free, first, run.first);
            number = std::max(number, low);
            if (number >= run.first * 10) continue;   // the run is full: on to more digits
            alias_text alias = in_run(first, b, run, number);
            low = ++number;
            if (no_83_names || !names_83.has(alias)) {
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

// The aliases given by rank, put in the order of the list in one pass of its own, the place
// of each a few ranks ahead asked for before it is written: written in among the making of
// the tails, a large folder's aliases cost more than the tails themselves.
std::vector<alias_text> in_list_order(const std::vector<ranked_name>& ranked, const std::vector<alias_text>& given) {
    enum { PLACE_AHEAD = 16 };
    std::vector<alias_text> by_position(given.size());
    for (size_t rank = 0; rank < ranked.size(); ++rank) {
        if (rank + PLACE_AHEAD < ranked.size()) {
            __builtin_prefetch(&by_position[ranked[rank + PLACE_AHEAD].position], 1);
        }
        by_position[ranked[rank].position] = given[rank];
    }
    return by_position;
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
    std::vector<alias_text> by_position = in_list_order(ranked, given);
    std::vector<std::string> aliases;
    aliases.reserve(by_position.size());
    for (const alias_text& alias : by_position) aliases.emplace_back(alias.text);
    return aliases;
}
