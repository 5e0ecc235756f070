// The file list's sort by packed keys.
//
// The list is cut into blocks of SORT_KEY_BLOCK entries in list order. Each block's keys
// go into an array, are sorted there by a stable merge sort (the array stays in the
// processor's cache, and most comparisons are two comparisons of numbers), and the block's
// entries are linked in that order: one sorted run. The runs are then merged in one pass
// by a tournament whose every match keeps its loser, each run's next entry packed once
// as it comes up. Equal entries keep their list order throughout: the earlier of two
// equal keys, and the earlier run, always goes first.
#include "scan/key_sort.h"

#include "rt/build_types.h"
#include "rt/rt.h"

namespace {

enum { KEY_BYTES = 16 };       // bytes of an entry's keys that are packed
enum { INSERTION_RUN = 8 };    // a block is first sorted in runs of this many keys
enum : unsigned { BASE_BYTES = BASE_CAP - 1, EXT_BYTES = EXT_CAP - 1 };
// Entries of a block (a build that sorts no packed keys never gets this far).
const size_t BLOCK = SORT_KEY_BLOCK > 0 ? size_t{SORT_KEY_BLOCK} : 1;

// An entry's packed keys: its first 16 bytes, big-endian, the first byte highest.
struct entry_key {
    uint64_t     high;
    uint64_t     low;
    file_entry*  entry;
};

// What a running sort compares by.
struct key_order {
    const sort_keys* keys;
    bool             complete;   // the packed keys hold all of both keys: equal keys are equal entries
};

unsigned folded(unsigned c) { return c - 'A' < 26u ? c + ('a' - 'A') : c; }

// Copies a text's bytes, up to width of them, folded or not; the rest stays 0, which is
// below every byte of a text, so a text that is a prefix of another packs as less.
void put_text(const char* text, unsigned width, bool fold, uint8_t* out) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (unsigned i = 0; i < width && p[i]; ++i) out[i] = static_cast<uint8_t>(fold ? folded(p[i]) : p[i]);
}

void put_number(uint64_t value, unsigned width, uint8_t* out) {
    for (unsigned i = width; i-- > 0;) {
        out[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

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

// Packs one key of the entry into out (room bytes, zeroed); returns the bytes it took.
// A descending key packs every byte inverted, which reverses its order.
unsigned put_part(const file_entry* e, const key_part& part, uint8_t* out, unsigned room) {
    unsigned width = field_width(part.field, room);
    if (width > room) width = room;
    switch (part.field) {
    case FIELD_BASE: put_text(e->base, width, false, out); break;
    case FIELD_NAME_FOLDED: put_text(e->name, width, true, out); break;
    case FIELD_EXT_FOLDED: put_text(e->ext, width, true, out); break;
    case FIELD_EXT_BYTES: put_text(e->ext, width, false, out); break;
    case FIELD_SIZE: put_number(static_cast<uint64_t>(e->size), width, out); break;
    case FIELD_DATE: put_number(e->date, width, out); break;
    case FIELD_TIME: put_number(e->time, width, out); break;
    }
    if (part.descending) {
        for (unsigned i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(~out[i]);
    }
    return width;
}

uint64_t big_endian(const uint8_t* bytes) {
    uint64_t value = 0;
    for (unsigned i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return value;
}

entry_key key_of(file_entry* e, const sort_keys& keys) {
    uint8_t bytes[KEY_BYTES] = {};
    unsigned used = put_part(e, keys.primary, bytes, KEY_BYTES);
    if (keys.secondary.compare && used < KEY_BYTES) put_part(e, keys.secondary, bytes + used, KEY_BYTES - used);
    return entry_key{big_endian(bytes), big_endian(bytes + 8), e};
}

// A name fills whatever room is left, so only keys without one fit whole, and then
// only when both fit.
bool packs_whole(const sort_keys& keys) {
    if (keys.primary.field == FIELD_NAME_FOLDED) return false;
    unsigned used = field_width(keys.primary.field, KEY_BYTES);
    if (!keys.secondary.compare) return used <= KEY_BYTES;
    if (keys.secondary.field == FIELD_NAME_FOLDED) return false;
    return used + field_width(keys.secondary.field, KEY_BYTES) <= KEY_BYTES;
}

inline int compare(const entry_key& a, const entry_key& b, const key_order& order) {
    if (a.high != b.high) return a.high < b.high ? -1 : 1;
    if (a.low != b.low) return a.low < b.low ? -1 : 1;
    return order.complete ? 0 : compare_by_keys(a.entry, b.entry, *order.keys);
}

void insertion_sort(entry_key* keys, size_t n, const key_order& order) {
    for (size_t i = 1; i < n; ++i) {
        entry_key moving = keys[i];
        size_t j = i;
        for (; j > 0 && compare(keys[j - 1], moving, order) > 0; --j) keys[j] = keys[j - 1];
        keys[j] = moving;
    }
}

// Merges the sorted a (na keys) and b (nb keys) into out; a's keys first on a tie.
void merge(const entry_key* a, size_t na, const entry_key* b, size_t nb, entry_key* out,
           const key_order& order) {
    size_t i = 0, j = 0;
    while (i < na && j < nb) *out++ = compare(a[i], b[j], order) > 0 ? b[j++] : a[i++];
    while (i < na) *out++ = a[i++];
    while (j < nb) *out++ = b[j++];
}

// Sorts n keys stably, keys and scratch taking turns as source and destination; returns
// the array that holds the result.
entry_key* sort_keys_of_block(entry_key* keys, entry_key* scratch, size_t n, const key_order& order) {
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

// A sorted run of the list.
struct entry_run {
    file_entry* head;
    file_entry* tail;
};

// The next block of the list, up to limit entries from *rest, as a sorted run; *rest
// moves past it.
entry_run sort_block(file_entry** rest, size_t limit, entry_key* keys, entry_key* scratch,
                     const key_order& order) {
    size_t n = 0;
    for (file_entry* e = *rest; e && n < limit; e = e->next) keys[n++] = key_of(e, *order.keys);
    *rest = keys[n - 1].entry->next;
    entry_key* sorted = sort_keys_of_block(keys, scratch, n, order);
    for (size_t i = 0; i + 1 < n; ++i) sorted[i].entry->next = sorted[i + 1].entry;
    sorted[n - 1].entry->next = nullptr;
    return entry_run{sorted[0].entry, sorted[n - 1].entry};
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

    bool beats(uint32_t a, uint32_t b) const {
        if (!heads[b].entry) return true;
        if (!heads[a].entry) return false;
        int by_order = compare(heads[a], heads[b], order);
        return by_order < 0 || (by_order == 0 && a < b);
    }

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
            heads[leaf].entry = nullptr;
            return;
        }
        rt_prefetch(next->next);
        heads[leaf] = key_of(next, *order.keys);
    }

    entry_run merge(const entry_run* runs, size_t count) {
        for (size_t i = 0; i < leaves; ++i) {
            heads[i].entry = nullptr;
            if (i < count) advance(static_cast<uint32_t>(i), runs[i].head);
        }
        file_entry* head = nullptr;
        file_entry** link = &head;
        file_entry* last = nullptr;
        for (uint32_t winner = play_all(); heads[winner].entry;) {
            last = heads[winner].entry;
            *link = last;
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

// The room a sort of count entries works in: one block's keys twice, the runs, and the
// tournament over them.
struct sort_room {
    entry_key* keys;
    entry_key* scratch;
    entry_key* heads;
    entry_run* runs;
    uint32_t*  losers;
    uint32_t*  winners;
    size_t     run_count;
    size_t     leaves;
};

void* take_room(size_t count, sort_room* room) {
    size_t block = count < BLOCK ? count : BLOCK;
    room->run_count = (count + BLOCK - 1) / BLOCK;
    room->leaves = 1;
    while (room->leaves < room->run_count) room->leaves *= 2;
    size_t key_count = 2 * block + (room->run_count > 1 ? room->leaves : 0);
    size_t bytes = key_count * sizeof(entry_key) + room->run_count * sizeof(entry_run) +
                   3 * room->leaves * sizeof(uint32_t);
    char* memory = static_cast<char*>(rt_alloc(bytes));
    if (!memory) return nullptr;
    room->keys = reinterpret_cast<entry_key*>(memory);
    room->scratch = room->keys + block;
    room->heads = room->scratch + block;
    room->runs = reinterpret_cast<entry_run*>(room->heads + (room->run_count > 1 ? room->leaves : 0));
    room->losers = reinterpret_cast<uint32_t*>(room->runs + room->run_count);
    room->winners = room->losers + room->leaves;
    return memory;
}

}  // namespace

int compare_by_keys(const file_entry* a, const file_entry* b, const sort_keys& keys) {
    int by_primary = keys.primary.compare(a, b);
    if (by_primary || !keys.secondary.compare) return by_primary;
    return keys.secondary.compare(a, b);
}

bool sort_by_packed_keys(file_entry** head, file_entry** tail, size_t count, const sort_keys& keys) {
    if constexpr (SORT_KEY_BLOCK == 0) {
        return false;
    } else {
        sort_room room;
        void* memory = take_room(count, &room);
        if (!memory) return false;
        key_order order = {&keys, packs_whole(keys)};
        file_entry* rest = *head;
        for (size_t i = 0; i < room.run_count; ++i) {
            room.runs[i] = sort_block(&rest, BLOCK, room.keys, room.scratch, order);
        }
        entry_run sorted = room.runs[0];
        if (room.run_count > 1) {
            tournament final_merge = {room.heads, room.losers, room.winners, room.leaves, order};
            sorted = final_merge.merge(room.runs, room.run_count);
        }
        rt_free(memory);
        *head = sorted.head;
        *tail = sorted.tail;
        return true;
    }
}
