// A most-significant-first radix sort on each name's bytes, 16 at a time packed into two
// words: a run of keys is split by its first byte where they differ (the bytes every key of
// the run shares, often most of them in one directory, cost one look), and each part is
// split again from there, so the passes follow the names' own differences and a part soon
// fits the cache. Keys whose 16 bytes are all equal take the next 16 bytes of their names;
// a short run is sorted by comparison.
#include "scan/name_order_host.h"

#include <stdint.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

enum { KEY_BYTES = 16, BYTE_VALUES = 256, RADIX_FROM = 64 };

// names hold no NUL, so the zero padding of a shorter name sorts it first.
struct name_key {
    uint64_t high, low;   // bytes 0-7 and 8-15 from the key's offset, the first byte most significant
    size_t   position;    // in the list of names
};

uint64_t big_endian_word(const unsigned char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// The key of a name's 16 bytes from offset.
name_key key_of(const std::string& name, size_t offset, size_t position) {
    const unsigned char* whole = reinterpret_cast<const unsigned char*>(name.data());
    if (name.size() >= offset + KEY_BYTES) {
        return name_key{big_endian_word(whole + offset), big_endian_word(whole + offset + 8), position};
    }
    unsigned char bytes[KEY_BYTES] = {};
    if (name.size() > offset) std::memcpy(bytes, whole + offset, name.size() - offset);
    return name_key{big_endian_word(bytes), big_endian_word(bytes + 8), position};
}

unsigned byte_at(const name_key& key, unsigned at) {
    uint64_t word = at < 8 ? key.high : key.low;
    return static_cast<unsigned>(word >> (56 - 8 * (at % 8)) & 0xFF);
}

// A run of keys whose names share their first offset bytes (and the key's bytes up to
// some position), with a spare run of the same length to split it into.
struct key_run {
    name_key* keys;
    name_key* spare;
    size_t    count;
    size_t    offset;
};

// By the keys, then by the names from where the keys end.
void sort_by_comparison(const key_run& run, const std::vector<std::string>& names) {
    size_t rest = run.offset + KEY_BYTES;
    std::sort(run.keys, run.keys + run.count, [&](const name_key& a, const name_key& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        const std::string& x = names[a.position];
        const std::string& y = names[b.position];
        if (x.size() <= rest || y.size() <= rest) return x.size() < y.size();
        return std::string_view(x).substr(rest) < std::string_view(y).substr(rest);
    });
}

// The first byte position (0-15) where some key differs from the first, or KEY_BYTES.
unsigned first_difference(const key_run& run) {
    uint64_t high = 0, low = 0;
    const name_key& first = run.keys[0];
    for (size_t i = 1; i < run.count; ++i) {
        high |= run.keys[i].high ^ first.high;
        low |= run.keys[i].low ^ first.low;
    }
    if (high) return static_cast<unsigned>(std::countl_zero(high)) / 8;
    if (low) return 8 + static_cast<unsigned>(std::countl_zero(low)) / 8;
    return KEY_BYTES;
}

// Whether some name of the run goes on past its key (else the names are all alike).
bool names_go_on(const key_run& run, const std::vector<std::string>& names) {
    for (size_t i = 0; i < run.count; ++i) {
        if (names[run.keys[i].position].size() > run.offset + KEY_BYTES) return true;
    }
    return false;
}

// Splits the run by its byte at a position (a stable pass through the spare run and back)
// into the parts still to sort.
void split_by_byte(const key_run& run, unsigned at, std::vector<key_run>* pending) {
    size_t starts[BYTE_VALUES + 1] = {};
    for (size_t i = 0; i < run.count; ++i) ++starts[byte_at(run.keys[i], at) + 1];
    for (unsigned value = 1; value <= BYTE_VALUES; ++value) starts[value] += starts[value - 1];
    size_t next[BYTE_VALUES];
    std::memcpy(next, starts, sizeof next);
    for (size_t i = 0; i < run.count; ++i) run.spare[next[byte_at(run.keys[i], at)]++] = run.keys[i];
    std::memcpy(run.keys, run.spare, run.count * sizeof *run.keys);
    for (unsigned value = 0; value < BYTE_VALUES; ++value) {
        size_t count = starts[value + 1] - starts[value];
        if (count < 2) continue;
        pending->push_back(key_run{run.keys + starts[value], run.spare + starts[value], count, run.offset});
    }
}

// The parts are sorted one after another from a list (a recursion would go as deep as the
// names are long).
void sort_runs(const key_run& whole, const std::vector<std::string>& names) {
    std::vector<key_run> pending{whole};
    while (!pending.empty()) {
        key_run run = pending.back();
        pending.pop_back();
        if (run.count < RADIX_FROM) {
            sort_by_comparison(run, names);
            continue;
        }
        unsigned at = first_difference(run);
        if (at < KEY_BYTES) {
            split_by_byte(run, at, &pending);
            continue;
        }
        // All 16 bytes alike: the next 16 bytes of the names decide.
        if (!names_go_on(run, names)) continue;
        run.offset += KEY_BYTES;
        for (size_t i = 0; i < run.count; ++i) {
            run.keys[i] = key_of(names[run.keys[i].position], run.offset, run.keys[i].position);
        }
        pending.push_back(run);
    }
}

}  // namespace

std::vector<size_t> byte_order_of(const std::vector<std::string>& names) {
    std::vector<name_key> keys(names.size());
    for (size_t i = 0; i < names.size(); ++i) keys[i] = key_of(names[i], 0, i);
    std::vector<name_key> spare(names.size() < RADIX_FROM ? 0 : names.size());
    if (!keys.empty()) sort_runs(key_run{keys.data(), spare.data(), keys.size(), 0}, names);
    std::vector<size_t> order(keys.size());
    for (size_t rank = 0; rank < keys.size(); ++rank) order[rank] = keys[rank].position;
    return order;
}
