// The file list's sort by packed keys.
//
// The list is cut into blocks of SORT_KEY_BLOCK entries in list order. Each block's keys
// go into an array, are sorted there by a stable radix sort of their bytes, highest first
// (the array stays in the processor's cache; only short ranges and keys that tie are
// compared), and the block's entries are linked in that order: one sorted run. The runs are then merged in one pass
// by a tournament whose every match keeps its loser, each run's next entry packed once
// as it comes up. Equal entries keep their list order throughout: the earlier of two
// equal keys, and the earlier run, always goes first.
#include "scan/key_sort.h"

#include "rt/build_types.h"
#include "rt/rt.h"

namespace {

enum { KEY_BYTES = 16 };       // bytes of an entry's keys that are packed
enum { INSERTION_RUN = 8 };    // a merge sort of keys first sorts runs of this many
enum { RADIX_VALUES = 256 };   // values of a byte: the radix sort's groups
enum { RADIX_SHORT = 16 };     // ranges of the radix sort this short are sorted by insertion
enum : unsigned { BASE_BYTES = BASE_CAP - 1, EXT_BYTES = EXT_CAP - 1 };
// Entries of a block (a build that sorts no packed keys never gets this far).
const size_t BLOCK = SORT_KEY_BLOCK > 0 ? size_t{SORT_KEY_BLOCK} : 1;

// An entry's packed keys: its first 16 bytes, big-endian, the first byte highest.
struct entry_key {
    uint64_t     high;
    uint64_t     low;
    file_entry*  entry;
};

// Where one key of a sort lies in the packed bytes.
struct part_layout {
    key_field field;
    unsigned  offset;
    unsigned  width;   // 0: the key has no room for this part
};

// What a running sort compares by: the keys, where they lie in the packed bytes, and the
// two words' masks of the bytes to fold and of those to invert.
struct key_order {
    const sort_keys* keys;
    bool             complete;   // the packed keys hold all of both keys: equal keys are equal entries
    part_layout      parts[2];
    uint64_t         fold[2];
    uint64_t         invert[2];
};

// The bytes a field takes in the packed keys, room being what is left there.
unsigned field_width(key_field field, unsigned room) {
    switch (field) {
    case FIELD_BASE: return BASE_BYTES;
    case FIELD_NAME_FOLDED: return room;
    case FIELD_EXT_FOLDED:
    case FIELD_EXT_BYTES: return EXT_BYTES;
    case FIELD_SIZE: return 8;
    case FIELD_DATE:
    case FIELD_TIME: return 2;
    }
    return room;
}

// Sets the bytes offset to offset + width - 1 in the two words of a mask.
void mark_bytes(uint64_t* mask, unsigned offset, unsigned width) {
    for (unsigned i = offset; i < offset + width; ++i) mask[i / 8] |= uint64_t{0xFF} << (8 * (7 - i % 8));
}

// A name fills whatever room is left, so only keys without one fit whole, and then
// only when both fit.
key_order order_of(const sort_keys& keys) {
    key_order order = {&keys, true, {}, {0, 0}, {0, 0}};
    const key_part* parts[2] = {&keys.primary, keys.secondary.compare ? &keys.secondary : nullptr};
    unsigned used = 0;
    for (unsigned k = 0; k < 2; ++k) {
        part_layout& layout = order.parts[k];
        layout = part_layout{parts[k] ? parts[k]->field : FIELD_SIZE, used, 0};
        if (!parts[k]) continue;
        unsigned room = KEY_BYTES - used;
        unsigned width = field_width(layout.field, room);
        if (width > room || layout.field == FIELD_NAME_FOLDED) order.complete = false;
        layout.width = width < room ? width : room;
        bool folded = layout.field == FIELD_NAME_FOLDED || layout.field == FIELD_EXT_FOLDED;
        if (folded) mark_bytes(order.fold, layout.offset, layout.width);
        if (parts[k]->descending) mark_bytes(order.invert, layout.offset, layout.width);
        used += layout.width;
    }
    return order;
}

// A text's bytes, as many as fit the width; the rest stays 0, which is below every byte
// of a text, so a text that is a prefix of another packs as less.
void put_text(const char* text, size_t length, unsigned width, uint8_t* out) {
    rt_memcpy(out, text, length < width ? length : width);
}

void put_number(uint64_t value, unsigned width, uint8_t* out) {
    for (unsigned i = width; i-- > 0;) {
        out[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

inline void put_part(const file_entry* e, const part_layout& part, uint8_t* bytes) {
    uint8_t* out = bytes + part.offset;
    switch (part.field) {
    case FIELD_BASE: put_text(e->base, rt_strlen(e->base), part.width, out); break;
    case FIELD_NAME_FOLDED: put_text(e->name, name_length_of(e), part.width, out); break;
    case FIELD_EXT_FOLDED:
    case FIELD_EXT_BYTES: put_text(e->ext, rt_strlen(e->ext), part.width, out); break;
    case FIELD_SIZE: put_number(static_cast<uint64_t>(e->size), part.width, out); break;
    case FIELD_DATE: put_number(e->date, part.width, out); break;
    case FIELD_TIME: put_number(e->time, part.width, out); break;
    }
}

inline uint64_t big_endian(const uint8_t* b) {
    return uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 | uint64_t{b[3]} << 32 |
           uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 | uint64_t{b[6]} << 8 | uint64_t{b[7]};
}

// The bytes A to Z of the masked bytes of a word made a to z, all eight at once: a byte
// is one of them when its low seven bits reach 'A' but not past 'Z' and its top bit is
// clear; adding 0x20 is setting bit 5.
inline uint64_t fold_word(uint64_t word, uint64_t mask) {
    const uint64_t ones = 0x0101010101010101ull, tops = 0x8080808080808080ull;
    uint64_t low7 = word & ~tops;
    uint64_t from_a = low7 + (0x80 - 'A') * ones;
    uint64_t past_z = low7 + (0x80 - 'Z' - 1) * ones;
    uint64_t upper = from_a & ~past_z & ~word & tops & mask;
    return word | (upper >> 2);
}

// A descending key packs every byte inverted, which reverses its order.
inline entry_key key_of(file_entry* e, const key_order& order) {
    uint8_t bytes[KEY_BYTES] = {};
    put_part(e, order.parts[0], bytes);
    if (order.parts[1].width) put_part(e, order.parts[1], bytes);
    uint64_t high = fold_word(big_endian(bytes), order.fold[0]) ^ order.invert[0];
    uint64_t low = fold_word(big_endian(bytes + 8), order.fold[1]) ^ order.invert[1];
    return entry_key{high, low, e};
}

// Two names whose first width bytes are equal after folding: a name shorter than that
// ended where the other did (its packed zero met the other's), else they differ past it.
int compare_names_past(const file_entry* a, const file_entry* b, unsigned width) {
    if (name_length_of(a) < width || name_length_of(b) < width) return 0;
    return rt_compare_folded(a->name + width, b->name + width);
}

// Two entries whose packed keys are equal, each key compared from where its packed bytes
// end: a key packed whole is equal, a name is compared past its packed bytes, and a key
// cut short by the end of the room is compared whole.
int compare_tie(const file_entry* a, const file_entry* b, const key_order& order) {
    const key_part* parts[2] = {&order.keys->primary, &order.keys->secondary};
    for (unsigned k = 0; k < 2 && parts[k]->compare; ++k) {
        const part_layout& layout = order.parts[k];
        int by_part;
        if (layout.field == FIELD_NAME_FOLDED) {
            by_part = compare_names_past(a, b, layout.width);
            if (parts[k]->descending) by_part = -by_part;
        } else if (field_width(layout.field, KEY_BYTES) == layout.width) {
            by_part = 0;
        } else {
            by_part = parts[k]->compare(a, b);
        }
        if (by_part) return by_part;
    }
    return 0;
}

inline int compare(const entry_key& a, const entry_key& b, const key_order& order) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return order.complete ? 0 : compare_tie(a.entry, b.entry, order);
}

void insertion_sort(entry_key* keys, size_t n, const key_order& order) {
    for (size_t i = 1; i < n; ++i) {
        entry_key moving = keys[i];
        size_t j = i;
        for (; j > 0 && compare(keys[j - 1], moving, order) > 0; --j) keys[j] = keys[j - 1];
        keys[j] = moving;
    }
}

// Whether y goes before x. Which one goes first depends on the data, so the choice is
// made by arithmetic rather than by a branch the processor would guess half the time
// wrong; only equal keys branch off, to the comparators.
inline bool goes_before(const entry_key& y, const entry_key& x, const key_order& order) {
    if (x.high == y.high && x.low == y.low) return !order.complete && compare_tie(x.entry, y.entry, order) > 0;
    return (y.high < x.high) | ((y.high == x.high) & (y.low < x.low));
}

// Merges the sorted a (na keys) and b (nb keys) into out; a's keys first on a tie.
void merge(const entry_key* a, size_t na, const entry_key* b, size_t nb, entry_key* out,
           const key_order& order) {
    size_t i = 0, j = 0;
    while (i < na && j < nb) {
        bool take_b = goes_before(b[j], a[i], order);
        *out++ = take_b ? b[j] : a[i];
        j += take_b;
        i += !take_b;
    }
    while (i < na) *out++ = a[i++];
    while (j < nb) *out++ = b[j++];
}

// Sorts n keys stably, keys and scratch taking turns as source and destination; returns
// the array that holds the result.
entry_key* merge_sort_keys(entry_key* keys, entry_key* scratch, size_t n, const key_order& order) {
    for (size_t start = 0; start < n; start += INSERTION_RUN) {
        size_t run = n - start;
        insertion_sort(keys + start, run < INSERTION_RUN ? run : size_t{INSERTION_RUN}, order);
    }
    entry_key* from = keys;
    entry_key* to = scratch;
    for (size_t width = INSERTION_RUN; width < n; width *= 2) {
        for (size_t low = 0; low < n; low += 2 * width) {
            size_t na = n - low < width ? n - low : width;
            size_t nb = n - low - na < width ? n - low - na : width;
            merge(from + low, na, from + low + na, nb, to + low, order);
        }
        entry_key* done = to;
        to = from;
        from = done;
    }
    return from;
}

// The byte of a packed key at position index, 0 being the highest.
inline unsigned key_byte(const entry_key& key, unsigned index) {
    uint64_t word = index < 8 ? key.high : key.low;
    return static_cast<unsigned>(word >> (8 * (7 - index % 8))) & 0xFF;
}

// The first byte from index on where some of the n keys differ; KEY_BYTES when they are
// all equal.
unsigned first_differing_byte(const entry_key* keys, size_t n, unsigned index) {
    uint64_t high = 0, low = 0;
    for (size_t i = 1; i < n; ++i) {
        high |= keys[i].high ^ keys[0].high;
        low |= keys[i].low ^ keys[0].low;
    }
    entry_key differing = {high, low, nullptr};
    while (index < KEY_BYTES && key_byte(differing, index) == 0) ++index;
    return index;
}

// Keys whose packed bytes are all equal, in the order of their entries: the comparators
// decide, stably.
void sort_ties(entry_key* keys, entry_key* scratch, size_t n, const key_order& order) {
    if (order.complete) return;
    entry_key* sorted = merge_sort_keys(keys, scratch, n, order);
    if (sorted != keys) rt_memcpy(keys, sorted, n * sizeof(entry_key));
}

// Keys of one block still to be sorted by their bytes from byte on: those before it
// are equal. Where a name is the first key, name_offset is where in the names the keys'
// bytes begin: keys that tie on all their bytes are packed again from further on.
struct key_range {
    uint32_t start;
    uint32_t count;
    uint32_t byte;
    uint32_t name_offset;
};

// What the radix sort of a block works with: 256 counters, all 0 between two deals, and
// the ranges waiting.
struct radix_room {
    uint32_t*  counts;
    key_range* pending;   // room for BLOCK / 2 + 1: waiting ranges hold two keys or more each
};

// Deals the range's keys out by their byte at index, in the order they come (which keeps
// the sort stable), and leaves each group of two or more to be sorted by the next byte.
// Only the counters from the lowest byte to the highest are gone through, and set to 0
// again: a range of names mostly holds a few values at one place (digits, letters).
void deal_by_byte(entry_key* keys, entry_key* scratch, const key_range& range, unsigned index,
                  radix_room& room, size_t* waiting) {
    uint32_t* counts = room.counts;
    unsigned lowest = RADIX_VALUES - 1, highest = 0;
    for (size_t i = 0; i < range.count; ++i) {
        unsigned value = key_byte(keys[i], index);
        ++counts[value];
        lowest = value < lowest ? value : lowest;
        highest = value > highest ? value : highest;
    }
    uint32_t at = 0;
    for (unsigned value = lowest; value <= highest; ++value) {
        uint32_t count = counts[value];
        if (count > 1) room.pending[(*waiting)++] = key_range{range.start + at, count, index + 1, range.name_offset};
        counts[value] = at;
        at += count;
    }
    for (size_t i = 0; i < range.count; ++i) scratch[counts[key_byte(keys[i], index)]++] = keys[i];
    rt_memcpy(keys, scratch, range.count * sizeof(entry_key));
    rt_memset(counts + lowest, 0, (highest - lowest + 1) * sizeof(uint32_t));
}

// Where the keys lead with a name, keys equal in all their bytes are names equal so far:
// when one of them goes on past them, all are packed again from there, and the sort goes
// on by those bytes (a name that ended packs as zeros, below every byte of one that goes
// on, as the comparator has it). True when they were packed again.
bool repack_names(entry_key* keys, size_t n, uint32_t name_offset, const key_order& order) {
    if (order.parts[0].field != FIELD_NAME_FOLDED || n <= RADIX_SHORT) return false;
    size_t next = name_offset + KEY_BYTES;
    bool goes_on = false;
    for (size_t i = 0; i < n && !goes_on; ++i) goes_on = name_length_of(keys[i].entry) > next;
    if (!goes_on) return false;
    for (size_t i = 0; i < n; ++i) {
        const file_entry* e = keys[i].entry;
        size_t length = name_length_of(e);
        uint8_t bytes[KEY_BYTES] = {};
        if (length > next) put_text(e->name + next, length - next, KEY_BYTES, bytes);
        keys[i].high = fold_word(big_endian(bytes), ~uint64_t{0}) ^ order.invert[0];
        keys[i].low = fold_word(big_endian(bytes + 8), ~uint64_t{0}) ^ order.invert[1];
    }
    return true;
}

// Sorts the n keys of a block stably by their packed bytes, from the highest byte down
// (most significant digit first): each range is dealt out by its first byte that is not
// the same in all its keys, short ranges are sorted by insertion, and keys whose packed
// bytes are all equal by the comparators. No byte is counted that all keys of a range
// share, so names of a common beginning cost one pass for all of it.
void radix_sort_block(entry_key* keys, entry_key* scratch, size_t n, const key_order& order,
                      radix_room& room) {
    size_t waiting = 0;
    room.pending[waiting++] = key_range{0, static_cast<uint32_t>(n), 0, 0};
    while (waiting) {
        key_range range = room.pending[--waiting];
        entry_key* at = keys + range.start;
        unsigned index = first_differing_byte(at, range.count, range.byte);
        if (index >= KEY_BYTES && repack_names(at, range.count, range.name_offset, order)) {
            room.pending[waiting++] = key_range{range.start, range.count, 0, range.name_offset + KEY_BYTES};
        } else if (index >= KEY_BYTES) sort_ties(at, scratch + range.start, range.count, order);
        else if (range.count <= RADIX_SHORT) insertion_sort(at, range.count, order);
        else deal_by_byte(at, scratch + range.start, range, index, room, &waiting);
    }
}

// A sorted run of the list.
struct entry_run {
    file_entry* head;
    file_entry* tail;
};

// The next block of the list, up to limit entries from *rest, as a sorted run; *rest
// moves past it.
entry_run sort_block(file_entry** rest, size_t limit, entry_key* keys, entry_key* scratch,
                     const key_order& order, radix_room& radix) {
    size_t n = 0;
    for (file_entry* e = *rest; e && n < limit; e = e->next) keys[n++] = key_of(e, order);
    *rest = keys[n - 1].entry->next;
    radix_sort_block(keys, scratch, n, order, radix);
    for (size_t i = 0; i + 1 < n; ++i) keys[i].entry->next = keys[i + 1].entry;
    keys[n - 1].entry->next = nullptr;
    return entry_run{keys[0].entry, keys[n - 1].entry};
}

// The merge of many runs: a tournament over the runs' next entries (the leaves), where
// every inner node keeps the loser of its match, so that taking the winner out costs one
// match per level, replayed from its leaf up. Equal keys go to the earlier run.
struct tournament {
    entry_key* heads;      // each leaf's next entry and its keys; entry null once used up
    uint32_t*  losers;     // nodes 1 to leaves - 1: the loser of the match there
    uint32_t*  winners;    // the winner below each node, while the matches are first played
    size_t     leaves;     // a power of two, at least the run count
    key_order  order;

    // A used-up leaf holds the highest keys, so that the numbers alone decide nearly every
    // match; only equal keys ask whether a leaf is used up (it loses) and then the
    // comparators.
    bool beats(uint32_t a, uint32_t b) const {
        const entry_key& x = heads[a];
        const entry_key& y = heads[b];
        if (x.high != y.high) return x.high < y.high;
        if (x.low != y.low) return x.low < y.low;
        if (!y.entry) return true;
        if (!x.entry) return false;
        int by_tie = order.complete ? 0 : compare_tie(x.entry, y.entry, order);
        return by_tie < 0 || (by_tie == 0 && a < b);
    }

    void use_up(uint32_t leaf) { heads[leaf] = entry_key{~uint64_t{0}, ~uint64_t{0}, nullptr}; }

    // Every match played once, from the leaves up; returns the overall winner.
    uint32_t play_all() {
        for (size_t i = 0; i < leaves; ++i) winners[leaves + i] = static_cast<uint32_t>(i);
        for (size_t node = leaves - 1; node >= 1; --node) {
            uint32_t left = winners[2 * node], right = winners[2 * node + 1];
            bool left_wins = beats(left, right);
            winners[node] = left_wins ? left : right;
            losers[node] = left_wins ? right : left;
        }
        return winners[1];
    }

    // Makes the leaf's head the entry after the one it had, asking ahead for the one
    // after that: a head usually waits several rounds before it is taken.
    void advance(uint32_t leaf, file_entry* next) {
        if (!next) {
            use_up(leaf);
            return;
        }
        prefetch_entry(next->next);
        heads[leaf] = key_of(next, order);
    }

    // Merges the runs; writes the entries in order to listed as well, where it is not null.
    entry_run merge(const entry_run* runs, size_t count, file_entry** listed) {
        for (size_t i = 0; i < leaves; ++i) {
            use_up(static_cast<uint32_t>(i));
            if (i < count) advance(static_cast<uint32_t>(i), runs[i].head);
        }
        file_entry* head = nullptr;
        file_entry** link = &head;
        file_entry* last = nullptr;
        for (uint32_t winner = play_all(); heads[winner].entry;) {
            last = heads[winner].entry;
            *link = last;
            if (listed) *listed++ = last;
            link = &last->next;
            advance(winner, last->next);
            for (size_t node = (winner + leaves) / 2; node; node /= 2) {
                uint32_t other = losers[node];
                if (beats(other, winner)) {
                    losers[node] = winner;
                    winner = other;
                }
            }
        }
        *link = nullptr;
        return entry_run{head, last};
    }
};

// The room a sort of count entries works in: one block's keys twice, the radix sort's
// counters and waiting ranges, the runs, and the tournament over them.
struct sort_room {
    entry_key* keys;
    entry_key* scratch;
    entry_key* heads;
    entry_run* runs;
    uint32_t*  losers;
    uint32_t*  winners;
    radix_room radix;
    size_t     run_count;
    size_t     leaves;
};

void* take_room(size_t count, sort_room* room) {
    size_t block = count < BLOCK ? count : BLOCK;
    room->run_count = (count + BLOCK - 1) / BLOCK;
    room->leaves = 1;
    while (room->leaves < room->run_count) room->leaves *= 2;
    size_t key_count = 2 * block + (room->run_count > 1 ? room->leaves : 0);
    size_t range_count = block / 2 + 1;
    size_t bytes = key_count * sizeof(entry_key) + room->run_count * sizeof(entry_run) +
                   (3 * room->leaves + RADIX_VALUES) * sizeof(uint32_t) + range_count * sizeof(key_range);
    char* memory = static_cast<char*>(rt_alloc(bytes));
    if (!memory) return nullptr;
    room->keys = reinterpret_cast<entry_key*>(memory);
    room->scratch = room->keys + block;
    room->heads = room->scratch + block;
    room->runs = reinterpret_cast<entry_run*>(room->heads + (room->run_count > 1 ? room->leaves : 0));
    room->losers = reinterpret_cast<uint32_t*>(room->runs + room->run_count);
    room->winners = room->losers + room->leaves;
    room->radix.counts = room->winners + 2 * room->leaves;
    rt_memset(room->radix.counts, 0, RADIX_VALUES * sizeof(uint32_t));
    room->radix.pending = reinterpret_cast<key_range*>(room->radix.counts + RADIX_VALUES);
    return memory;
}

// Where the list is one block, its sorted keys give the order.
void list_block_order(const sort_room& room, size_t count, file_entry** listed) {
    if (!listed) return;
    for (size_t i = 0; i < count; ++i) listed[i] = room.keys[i].entry;
}

}  // namespace

int compare_by_keys(const file_entry* a, const file_entry* b, const sort_keys& keys) {
    int by_primary = keys.primary.compare(a, b);
    if (by_primary || !keys.secondary.compare) return by_primary;
    return keys.secondary.compare(a, b);
}

bool sort_by_packed_keys(file_entry** head, file_entry** tail, size_t count, const sort_keys& keys,
                         file_entry** listed) {
    if constexpr (SORT_KEY_BLOCK == 0) {
        return false;
    } else {
        sort_room room;
        void* memory = take_room(count, &room);
        if (!memory) return false;
        key_order order = order_of(keys);
        file_entry* rest = *head;
        for (size_t i = 0; i < room.run_count; ++i) {
            room.runs[i] = sort_block(&rest, BLOCK, room.keys, room.scratch, order, room.radix);
        }
        entry_run sorted = room.runs[0];
        if (room.run_count > 1) {
            tournament final_merge = {room.heads, room.losers, room.winners, room.leaves, order};
            sorted = final_merge.merge(room.runs, room.run_count, listed);
        } else {
            list_block_order(room, count, listed);
        }
        rt_free(memory);
        *head = sorted.head;
        *tail = sorted.tail;
        return true;
    }
}
