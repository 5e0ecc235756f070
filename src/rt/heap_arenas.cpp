#include "rt/heap_arenas.h"

namespace {

enum : uint32_t { ARENA_BYTES = 0x10000 };   // the room of one arena's 16-bit offsets
enum : uint16_t {
    ARENA_START = 4,          // an arena's first block: at its room's first byte (base + 4)
    ARENA_LIMIT = 0xFFFF,     // its last offset, still inside its room
    FULL_SLACK = 64,          // an arena with less room at the top and no free block is full
};

uintptr_t arena_base(const heap_region& region, uint16_t k) {
    return region.start + static_cast<uintptr_t>(k) * ARENA_BYTES - ARENA_START;
}

uint16_t arena_limit(const heap_region& region, uint16_t k) {
    uintptr_t room = region.end - arena_base(region, k);
    return static_cast<uint16_t>(room > ARENA_LIMIT ? uintptr_t{ARENA_LIMIT} : room);
}

uint16_t arenas_for(uintptr_t bytes) {
    return static_cast<uint16_t>((bytes + ARENA_BYTES - 1) / ARENA_BYTES);
}

void* region_alloc(heap_region* region, size_t bytes) {
    for (uint16_t k = region->open_from; k < region->count; ++k) {
        uint16_t limit = arena_limit(*region, k);
        heap_blocks* arena = &region->arenas[k];
        if (void* block = heap_blocks_alloc(arena, bytes, limit)) return block;
        bool full = !arena->free_head && (arena->top > limit || limit - arena->top < FULL_SLACK);
        if (full && k == region->open_from) ++region->open_from;
    }
    return nullptr;
}

}  // namespace

void heap_arenas_start(heap_arenas* heap, uintptr_t base, uint16_t start) {
    heap_blocks_start(&heap->first, base, start);
    heap->region_count = 0;
}

bool heap_arenas_add_region(heap_arenas* heap, uintptr_t start, uintptr_t end) {
    if (heap->region_count == HEAP_REGION_LIMIT || end <= start) return false;
    // The table takes the region's first bytes; it counts the arenas of the whole region,
    // at most one more than the room after it needs.
    uint16_t count = arenas_for(end - start);
    uintptr_t room = start + static_cast<uintptr_t>(count) * sizeof(heap_blocks);
    if (room >= end || end - room < ARENA_BYTES / 16) return false;
    heap_region& region = heap->regions[heap->region_count++];
    region.arenas = reinterpret_cast<heap_blocks*>(start);
    region.start = room;
    region.end = end;
    region.count = arenas_for(end - room);
    region.open_from = 0;
    for (uint16_t k = 0; k < region.count; ++k) {
        heap_blocks_start(&region.arenas[k], arena_base(region, k), ARENA_START);
    }
    return true;
}

void* heap_arenas_alloc(heap_arenas* heap, size_t bytes, uint16_t first_limit) {
    if (void* block = heap_blocks_alloc(&heap->first, bytes, first_limit)) return block;
    for (unsigned r = 0; r < heap->region_count; ++r) {
        if (void* block = region_alloc(&heap->regions[r], bytes)) return block;
    }
    return nullptr;
}

void heap_arenas_free(heap_arenas* heap, void* payload) {
    if (!payload) return;
    uintptr_t at = reinterpret_cast<uintptr_t>(payload);
    for (unsigned r = 0; r < heap->region_count; ++r) {
        heap_region& region = heap->regions[r];
        if (at < region.start || at >= region.end) continue;
        uint16_t k = static_cast<uint16_t>((at - region.start) / ARENA_BYTES);
        heap_blocks_free(&region.arenas[k], payload);
        if (k < region.open_from) region.open_from = k;
        return;
    }
    heap_blocks_free(&heap->first, payload);
}
