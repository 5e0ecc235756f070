// Records cut one after another from large heap blocks (STORE_BLOCK_BYTES, src/rt/build_types.h)
// and given back all at once: no allocation of its own per record, no walk to free them, and
// records that lie in memory in the order they were made. Without blocks (the DOS build,
// whose small heap cannot spare a block's unused room) every record is an allocation of its
// own, which its owner frees.
#pragma once
#include <stddef.h>

struct store_block;

struct block_store {
    store_block* blocks;   // the block being filled, the earlier ones behind it; null: none
};

// Whether records come from blocks (else from rt_alloc, one each).
bool store_has_blocks(void);
// Room for bytes at an address aligned to align (a power of two, at most 16); an exhausted
// heap ends the run ("Out of memory").
void* store_take(block_store* store, size_t bytes, size_t align);
// Gives every block of the store back: its records are gone.
void store_release(block_store* store);
