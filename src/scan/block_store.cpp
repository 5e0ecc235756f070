#include "scan/block_store.h"

#include "run/exit.h"
#include "rt/build_types.h"
#include "rt/rt.h"

// A block: this header, then records end to end.
struct store_block {
    store_block* next;   // the block filled before this one
    size_t       used;   // bytes taken after the header
    size_t       room;   // bytes after the header
};

namespace {

enum { BLOCK_ALIGN = 16 };   // a record may ask for alignment up to this

size_t aligned(size_t bytes, size_t align) { return (bytes + align - 1) & ~(align - 1); }

const size_t HEADER_BYTES = aligned(sizeof(store_block), BLOCK_ALIGN);

void* allocate_or_exit(size_t bytes) {
    void* memory = rt_alloc(bytes);
    if (!memory) exit_program(EXIT_NO_MEMORY, nullptr);
    return memory;
}

// A new block at the head of the store, with room for at least bytes (a record larger than
// a block gets a block of its own).
void add_block(block_store* store, size_t bytes) {
    size_t room = bytes > STORE_BLOCK_BYTES - HEADER_BYTES ? bytes : STORE_BLOCK_BYTES - HEADER_BYTES;
    store_block* block = static_cast<store_block*>(allocate_or_exit(HEADER_BYTES + room));
    block->next = store->blocks;
    block->used = 0;
    block->room = room;
    store->blocks = block;
}

}  // namespace

bool store_has_blocks(void) { return STORE_BLOCK_BYTES > 0; }

void* store_take(block_store* store, size_t bytes, size_t align) {
    if (STORE_BLOCK_BYTES == 0) return allocate_or_exit(bytes);
    size_t at = store->blocks ? aligned(store->blocks->used, align) : 0;
    if (!store->blocks || at + bytes > store->blocks->room) {
        add_block(store, bytes);
        at = 0;
    }
    store->blocks->used = at + bytes;
    return reinterpret_cast<char*>(store->blocks) + HEADER_BYTES + at;
}

void store_release(block_store* store) {
    while (store->blocks) {
        store_block* earlier = store->blocks->next;
        rt_free(store->blocks);
        store->blocks = earlier;
    }
}
