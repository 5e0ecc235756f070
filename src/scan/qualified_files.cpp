// The entries found by qualifying specifications of one file: a table open to addressing by
// the file specification's pointer, grown by doubling. A text freed and another one made at its
// place while the table lives would need another length and last part to be taken for it.
#include "scan/qualified_files.h"

#include "rt/rt.h"

namespace {

// What the listing reads of a found entry; its name is the last part of the file specification.
struct kept_file {
    const char* spec;        // the file specification's text in target_specs; null: a free slot
    uint32_t    length;      // of that text, and the hash of its last part, against a
    uint32_t    hash;        // pointer that names another text by now
    uint8_t     taken;       // the listing has taken it
    uint8_t     attr;
    dos_stamp   stamps[3];   // creation, last access, last write
    uint32_t    size_high;
    uint32_t    size_low;
};

struct noted_file {
    bool      valid;
    kept_file entry;
};

noted_file noted = {false, {}};
kept_file* table = nullptr;
size_t     table_room = 0;   // slots, a power of two (0: no table)
size_t     table_used = 0;

uint32_t text_hash(const char* text) {
    uint32_t hash = 2166136261u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        hash = (hash ^ *p) * 16777619u;
    }
    return hash;
}

size_t slot_of(const char* spec, size_t room) {
    uintptr_t key = reinterpret_cast<uintptr_t>(spec) >> 3;
    return static_cast<size_t>(key * 2654435761u) & (room - 1);
}

kept_file* find_slot(kept_file* slots, size_t room, const char* spec) {
    size_t i = slot_of(spec, room);
    while (slots[i].spec && slots[i].spec != spec) i = (i + 1) & (room - 1);
    return &slots[i];
}

// The room for count entries with a quarter of the slots free.
size_t room_for(size_t count) {
    size_t room = 16;
    while (room < count + count / 3 + 1) room *= 2;
    return room;
}

// A table of room slots (a power of two), the kept entries moved over; false without memory.
bool resize_table(size_t room) {
    kept_file* slots = static_cast<kept_file*>(rt_alloc(room * sizeof(kept_file)));
    if (!slots) return false;
    rt_memset(slots, 0, room * sizeof(kept_file));
    for (size_t i = 0; i < table_room; ++i) {
        if (table[i].spec) *find_slot(slots, room, table[i].spec) = table[i];
    }
    rt_free(table);
    table = slots;
    table_room = room;
    return true;
}

bool grow_table() { return resize_table(table_room ? table_room * 2 : 16); }

// A specification's length and where its last part (after its last backslash) begins.
struct spec_text {
    size_t length;
    size_t last;
};

spec_text measure(const char* spec) {
    size_t length = rt_strlen(spec);
    size_t last = length;
    while (last > 0 && spec[last - 1] != '\\') --last;
    return spec_text{length, last};
}

uint32_t part_hash(const char* spec, const spec_text& text) {
    return text_hash(spec + text.last) ^ static_cast<uint32_t>(text.length);
}

}  // namespace

void note_qualified_file(const lfn_find_data& found) {
    noted.valid = true;
    noted.entry.attr = static_cast<uint8_t>(found.attributes & 0xFF);
    noted.entry.stamps[0] = found.creation;
    noted.entry.stamps[1] = found.last_access;
    noted.entry.stamps[2] = found.last_write;
    noted.entry.size_high = found.size_high;
    noted.entry.size_low = found.size_low;
}

void forget_noted_file(void) { noted.valid = false; }

void expect_qualified_files(size_t count) {
    if (room_for(count) > table_room) resize_table(room_for(count));
}

void keep_qualified_file(const char* spec) {
    if (!noted.valid) return;
    noted.valid = false;
    if (4 * (table_used + 1) > 3 * table_room && !grow_table()) return;
    kept_file* slot = find_slot(table, table_room, spec);
    if (!slot->spec) ++table_used;
    spec_text text = measure(spec);
    *slot = noted.entry;
    slot->spec = spec;
    slot->length = static_cast<uint32_t>(text.length);
    slot->hash = part_hash(spec, text);
    slot->taken = 0;
}

bool take_qualified_file(const char* spec, lfn_find_data* found) {
    if (!table_room) return false;
    kept_file* slot = find_slot(table, table_room, spec);
    if (!slot->spec || slot->taken) return false;
    spec_text text = measure(spec);
    if (slot->length != text.length || slot->hash != part_hash(spec, text)) return false;
    size_t name_length = text.length - text.last;
    if (name_length >= sizeof found->name) return false;
    slot->taken = 1;
    found->attributes = slot->attr;
    found->creation = slot->stamps[0];
    found->last_access = slot->stamps[1];
    found->last_write = slot->stamps[2];
    found->size_high = slot->size_high;
    found->size_low = slot->size_low;
    rt_memcpy(found->name, spec + text.last, name_length + 1);
    return true;
}

void forget_qualified_files(void) {
    rt_free(table);
    table = nullptr;
    table_room = 0;
    table_used = 0;
    noted.valid = false;
}
