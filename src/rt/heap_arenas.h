// The DOS heap as a whole: the blocks of the data segment (heap_blocks.h, below the stack)
// and, where the program can address memory beyond its 64 KB (flat real mode), regions of
// conventional and extended memory cut into arenas of 64 KB. Each arena is a heap_blocks
// of its own with its base, so blocks keep their one-byte headers and 16-bit links; a
// block's arena follows from its address. A region's arena table lies at the region's
// start. The DOS run-time keeps one over its memory; tests keep one over buffers.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "rt/heap_blocks.h"

enum { HEAP_REGION_LIMIT = 2 };   // conventional memory beyond the data segment, and XMS

struct heap_region {
    uintptr_t    start;       // address of the first arena's room (after the table)
    uintptr_t    end;         // first address past the region
    heap_blocks* arenas;      // the table, at the region's own start
    uint16_t     count;       // arenas in the table
    uint16_t     open_from;   // lowest arena that may still have room
};

struct heap_arenas {
    heap_blocks first;                          // the data segment's blocks
    heap_region regions[HEAP_REGION_LIMIT];
    unsigned    region_count;
};

// An empty heap of the data segment's blocks alone (heap_blocks_start's arguments).
void  heap_arenas_start(heap_arenas* heap, uintptr_t base, uint16_t start);
// Adds the memory from start to end (addresses the program reaches) as a region; false
// when it is too small to hold its table and one block.
bool  heap_arenas_add_region(heap_arenas* heap, uintptr_t start, uintptr_t end);
// A block of at least bytes: from the data segment below first_limit (its offset), else
// from the regions in order; null when none has room.
void* heap_arenas_alloc(heap_arenas* heap, size_t bytes, uint16_t first_limit);
// Gives a block of heap_arenas_alloc back; null is ignored.
void  heap_arenas_free(heap_arenas* heap, void* payload);
