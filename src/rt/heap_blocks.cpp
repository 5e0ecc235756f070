#include "rt/heap_blocks.h"

namespace {

enum : uint16_t {
    SMALL_HEADER = 1,       // size byte
    LARGE_HEADER = 3,       // size word, 0 byte
    SMALL_LIMIT = 255,      // largest block with the one-byte header
    SMALL_PAYLOAD = 251,    // requests up to this size take the one-byte header
    BLOCK_MIN = 4,          // room of the free form: size and link
    REQUEST_LIMIT = 0xF000, // larger requests cannot fit the area
};

uint8_t* at(const heap_blocks* heap, uint16_t offset) {
    return reinterpret_cast<uint8_t*>(heap->base + offset);
}

uint16_t get_word(const heap_blocks* heap, uint16_t offset) {
    const uint8_t* p = at(heap, offset);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void set_word(const heap_blocks* heap, uint16_t offset, uint16_t value) {
    uint8_t* p = at(heap, offset);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t block_size(const heap_blocks* heap, uint16_t block) { return get_word(heap, block); }
uint16_t next_free(const heap_blocks* heap, uint16_t block) {
    return get_word(heap, static_cast<uint16_t>(block + 2));
}
void set_next(const heap_blocks* heap, uint16_t block, uint16_t next) {
    set_word(heap, static_cast<uint16_t>(block + 2), next);
}

// Marks a block of size bytes as in use and returns its payload. A block of a small
// request that had to take a few more bytes than asked may pass 255 bytes; its payload
// after the large header is still big enough, as small requests stop at 251 bytes.
void* hand_out(const heap_blocks* heap, uint16_t block, uint16_t size) {
    uint16_t header = SMALL_HEADER;
    if (size <= SMALL_LIMIT) {
        *at(heap, block) = static_cast<uint8_t>(size);
    } else {
        set_word(heap, block, size);
        *at(heap, static_cast<uint16_t>(block + 2)) = 0;
        header = LARGE_HEADER;
    }
    return at(heap, static_cast<uint16_t>(block + header));
}

// The block of a payload, its size back in the free form's word.
uint16_t take_back(const heap_blocks* heap, const void* payload) {
    uint16_t p = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(payload) - heap->base);
    uint8_t mark = *at(heap, static_cast<uint16_t>(p - 1));
    if (!mark) return static_cast<uint16_t>(p - LARGE_HEADER);
    uint16_t block = static_cast<uint16_t>(p - SMALL_HEADER);
    set_word(heap, block, mark);
    return block;
}

// First fit from the free list; the rest of a larger block stays free when it can hold
// the free form.
uint16_t take_free(heap_blocks* heap, uint16_t need) {
    uint16_t prev = 0;
    for (uint16_t b = heap->free_head; b; prev = b, b = next_free(heap, b)) {
        uint16_t size = block_size(heap, b);
        if (size < need) continue;
        uint16_t follower = next_free(heap, b);
        uint16_t rest = static_cast<uint16_t>(size - need);
        if (rest >= BLOCK_MIN) {
            uint16_t tail = static_cast<uint16_t>(b + need);
            set_word(heap, tail, rest);
            set_next(heap, tail, follower);
            follower = tail;
            size = need;
        }
        if (prev) set_next(heap, prev, follower);
        else heap->free_head = follower;
        set_word(heap, b, size);
        return b;
    }
    return 0;
}

// Puts a block (its size in the free form's word) on the free list.
void give_block(heap_blocks* heap, uint16_t block) {
    uint16_t before = 0, prev = 0, next = heap->free_head;   // before -> prev -> next
    while (next && next < block) {
        before = prev;
        prev = next;
        next = next_free(heap, next);
    }
    if (next && block + block_size(heap, block) == next) {
        set_word(heap, block, static_cast<uint16_t>(block_size(heap, block) + block_size(heap, next)));
        next = next_free(heap, next);
    }
    if (prev && prev + block_size(heap, prev) == block) {
        set_word(heap, prev, static_cast<uint16_t>(block_size(heap, prev) + block_size(heap, block)));
        block = prev;
        prev = before;
    } else if (prev) {
        set_next(heap, prev, block);
    } else {
        heap->free_head = block;
    }
    set_next(heap, block, next);
    if (block + block_size(heap, block) == heap->top) {   // nothing above it: back to the top
        heap->top = block;
        if (prev) set_next(heap, prev, 0);
        else heap->free_head = 0;
    }
}

}  // namespace

void heap_blocks_start(heap_blocks* heap, uintptr_t base, uint16_t start) {
    heap->base = base;
    heap->top = start;
    heap->free_head = 0;
}

void* heap_blocks_alloc(heap_blocks* heap, size_t bytes, uint16_t limit) {
    if (bytes > REQUEST_LIMIT) return nullptr;
    uint16_t header = bytes <= SMALL_PAYLOAD ? SMALL_HEADER : LARGE_HEADER;
    uint16_t need = static_cast<uint16_t>(bytes + header);
    if (need < BLOCK_MIN) need = BLOCK_MIN;
    uint16_t block = take_free(heap, need);
    if (!block) {
        if (heap->top > limit || need > limit - heap->top) return nullptr;
        block = heap->top;
        set_word(heap, block, need);
        heap->top = static_cast<uint16_t>(heap->top + need);
    }
    return hand_out(heap, block, block_size(heap, block));
}

void heap_blocks_free(heap_blocks* heap, void* payload) {
    if (payload) give_block(heap, take_back(heap, payload));
}

void heap_blocks_donate(heap_blocks* heap, uint16_t from, uint16_t to) {
    if (to <= from || to - from < BLOCK_MIN) return;
    set_word(heap, from, static_cast<uint16_t>(to - from));
    give_block(heap, from);
}
