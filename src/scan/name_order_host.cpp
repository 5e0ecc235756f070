// A radix sort on each name's first 16 bytes, packed into two words: one stable pass per
// byte position where the names differ (the positions they all share, often most of them
// in one directory, cost one look), least significant first. Names whose first 16 bytes are
// equal are then put in order by the rest; a short list is sorted by comparison alone.
#include "scan/name_order_host.h"

#include <stdint.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

enum { KEY_BYTES = 16, BYTE_VALUES = 256, RADIX_FROM = 256 };

// names hold no NUL, so the zero padding of a shorter name sorts it first.
struct name_key {
    uint64_t high, low;   // bytes 0-7 and 8-15, the first byte most significant
    size_t   position;    // in the list of names
};

uint64_t big_endian_word(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

name_key key_of(const std::string& name, size_t position) {
    if (name.size() >= KEY_BYTES) {
        const unsigned char* whole = reinterpret_cast<const unsigned char*>(name.data());
        return name_key{big_endian_word(whole), big_endian_word(whole + 8), position};
    }
    unsigned char bytes[KEY_BYTES] = {};
    std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
    return name_key{big_endian_word(bytes), big_endian_word(bytes + 8), position};
}

unsigned byte_at(const name_key& key, unsigned at) {
    uint64_t word = at < 8 ? key.high : key.low;
    return static_cast<unsigned>(word >> (56 - 8 * (at % 8)) & 0xFF);
}

bool same_key(const name_key& a, const name_key& b) { return a.high == b.high && a.low == b.low; }

void sort_by_comparison(std::vector<name_key>::iterator first, std::vector<name_key>::iterator last,
                        const std::vector<std::string>& names) {
    std::sort(first, last, [&](const name_key& a, const name_key& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        return names[a.position] < names[b.position];
    });
}

// The bits where some key differs from the first one, for each of the two words.
name_key differing_bits(const std::vector<name_key>& keys) {
    name_key differ{0, 0, 0};
    for (const name_key& key : keys) {
        differ.high |= key.high ^ keys.front().high;
        differ.low |= key.low ^ keys.front().low;
    }
    return differ;
}

// One stable pass of the keys into spare by their byte at a position.
void sort_by_byte(const std::vector<name_key>& keys, unsigned at, std::vector<name_key>& spare) {
    size_t starts[BYTE_VALUES] = {};
    for (const name_key& key : keys) ++starts[byte_at(key, at)];
    size_t start = 0;
    for (size_t& value_start : starts) {
        size_t count = value_start;
        value_start = start;
        start += count;
    }
    for (const name_key& key : keys) spare[starts[byte_at(key, at)]++] = key;
}

// The keys in order of their 16 bytes: one pass per position where they differ.
void radix_sort(std::vector<name_key>& keys) {
    name_key differ = differing_bits(keys);
    std::vector<name_key> spare(keys.size());
    for (unsigned at = KEY_BYTES; at-- > 0;) {
        if (byte_at(differ, at) == 0) continue;
        sort_by_byte(keys, at, spare);
        keys.swap(spare);
    }
}

// Each run of keys with equal 16 bytes, in order of the names' further bytes.
void order_equal_keys(std::vector<name_key>& keys, const std::vector<std::string>& names) {
    for (size_t first = 0; first < keys.size();) {
        size_t last = first + 1;
        while (last < keys.size() && same_key(keys[last], keys[first])) ++last;
        if (last - first > 1) sort_by_comparison(keys.begin() + first, keys.begin() + last, names);
        first = last;
    }
}

}  // namespace

std::vector<size_t> byte_order_of(const std::vector<std::string>& names) {
    std::vector<name_key> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) keys[i] = key_of(names[i], i);
    if (keys.size() < RADIX_FROM) {
        sort_by_comparison(keys.begin(), keys.end(), names);
    } else {
        radix_sort(keys);
        order_equal_keys(keys, names);
    }
    std::vector<size_t> order(keys.size());
    for (size_t rank = 0; rank < keys.size(); ++rank) order[rank] = keys[rank].position;
    return order;
}
