/*
 * Hands out slots in one growing vector and takes them back for reuse. take_slot stamps each slot
 * with a new serial, which mark_record copies into a short search's record; record_search later
 * trusts the record only while slot and serial still agree. end_search releases what a search
 * holds and empties its slot.
 */
#include "scan/search_slots_host.h"

#include <unistd.h>

#include <cstring>

#include "scan/stat_batches_host.h"
#include "scan/walk_host.h"

std::vector<host_search> searches;

namespace {

enum { SHORT_SEARCH_LIMIT = 256, SEARCH_SLOT_LIMIT = 4096 };
const uint8_t record_magic[4] = {'Z', 'v', 'S', 'h'};

std::unique_ptr<char[]> spare_block;
uint32_t search_serial = 0;

size_t free_slot(bool is_short) {
    size_t live_short = 0, oldest = NO_SLOT;
    for (size_t i = 0; i < searches.size(); ++i) {
        if (!searches[i].used || !searches[i].is_short) continue;
        ++live_short;
        if (oldest == NO_SLOT || searches[i].serial < searches[oldest].serial) oldest = i;
    }
    // Ending the oldest empties its slot, so the loop below is sure to find one.
    if (is_short && live_short >= SHORT_SEARCH_LIMIT) end_search(searches[oldest]);
    for (size_t i = 0; i < searches.size(); ++i) {
        if (!searches[i].used) return i;
    }
    if (searches.size() >= SEARCH_SLOT_LIMIT) return NO_SLOT;
    // Growth may move every search, so a reference into the vector must not be kept across
    // take_slot.
    searches.emplace_back();
    return searches.size() - 1;
}

}  // namespace

size_t take_slot(bool is_short) {
    size_t slot = free_slot(is_short);
    if (slot == NO_SLOT) return NO_SLOT;
    searches[slot].used = true;
    searches[slot].is_short = is_short;
    searches[slot].serial = ++search_serial;
    return slot;
}

void end_search(host_search& search) {
    end_stat_batches(search);
    if (search.walk) leave_walk_search(search);
    if (search.dir_fd >= 0) close(search.dir_fd);
    // Must come before the reset below, which would free the block instead of keeping it as the
    // spare.
    give_back_block(search);
    search = host_search();
}

std::unique_ptr<char[]> take_entry_block(size_t bytes) {
    // The spare is handed out without a look at bytes, so callers need to ask for one and the same
    // size.
    if (spare_block) return std::move(spare_block);
    return std::unique_ptr<char[]>(new char[bytes]);
}

void give_back_block(host_search& search) {
    if (search.block && !spare_block) spare_block = std::move(search.block);
    search.block.reset();
}

void mark_record(find_record* record, uint16_t slot, uint32_t serial) {
    std::memcpy(record->reserved, record_magic, sizeof record_magic);
    std::memcpy(record->reserved + 4, &slot, sizeof slot);
    std::memcpy(record->reserved + 6, &serial, sizeof serial);
}

host_search* record_search(const find_record* record) {
    if (std::memcmp(record->reserved, record_magic, sizeof record_magic) != 0) return nullptr;
    uint16_t slot;
    uint32_t serial;
    std::memcpy(&slot, record->reserved + 4, sizeof slot);
    std::memcpy(&serial, record->reserved + 6, sizeof serial);
    if (slot >= searches.size()) return nullptr;
    host_search& search = searches[slot];
    // A record marked with serial 5 finds nothing once its slot was reused under serial 9.
    if (!search.used || !search.is_short || search.serial != serial) return nullptr;
    return &search;
}
