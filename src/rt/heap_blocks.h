// The heap of the DOS build: blocks in one 64 KB area addressed by 16-bit offsets, with
// as little overhead as a directory listing of 1,000 entries needs. Without alignment
// (the processor needs none): a block in use below 256 bytes starts with its size in
// one byte; a larger one with its 16-bit size and a 0 byte, so the byte before the
// payload tells the two apart. A free block holds its 16-bit size and the offset of the
// next free block; the free list runs in address order, so neighbours merge and a free
// block at the top gives its room back. The DOS run-time keeps one over the data
// segment; tests keep one over a buffer.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct heap_blocks {
    uintptr_t base;        // address of offset 0 (DOS: 0, offsets are DS offsets)
    uint16_t  top;         // offset of the first byte never handed out
    uint16_t  free_head;   // offset of the first free block, 0 for none
};

// Starts an empty heap whose blocks begin at offset start (not 0).
void  heap_blocks_start(heap_blocks* heap, uintptr_t base, uint16_t start);
// A block of at least bytes below offset limit, or null.
void* heap_blocks_alloc(heap_blocks* heap, size_t bytes, uint16_t limit);
// Gives a block of heap_blocks_alloc back; null is ignored.
void  heap_blocks_free(heap_blocks* heap, void* payload);
// Adds the bytes from offset from to offset to (at least 4, not overlapping any block)
// to the free blocks.
void  heap_blocks_donate(heap_blocks* heap, uint16_t from, uint16_t to);
