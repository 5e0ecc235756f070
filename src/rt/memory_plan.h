// Where the DOS heap may grow beyond the data segment's 64 KB. The code addresses memory
// through 32-bit offsets from the data segment's base, so once the data segments carry
// 4 GB limits (flat real mode) the heap can take the rest of conventional memory after
// the program and a block of extended memory (XMS). Under a memory manager that runs DOS
// in virtual-8086 mode the limits cannot be changed: the heap stays in the data segment.
// The DOS start-up probes the machine (memory_dos.cpp); this plan is the decision, made
// from what the probe found.
#pragma once
#include <stdint.h>

struct memory_probe {
    bool     virtual_8086;   // a memory manager runs DOS in virtual-8086 mode
    uint16_t data_segment;   // the program's data segment
    uint16_t block_end;      // first paragraph past the program's memory block, grown as far as DOS allows
    uint32_t xms_linear;     // linear address of the locked extended-memory block; 0 for none
    uint32_t xms_bytes;      // its size
};

struct memory_span {
    uint32_t start;          // offsets from the data segment's base
    uint32_t end;
};

enum { MEMORY_SPAN_LIMIT = 2 };

struct memory_layout {
    bool        flat;                          // switch to flat real mode and use the spans
    unsigned    span_count;
    memory_span spans[MEMORY_SPAN_LIMIT];      // conventional memory first, then XMS
};

memory_layout plan_memory(const memory_probe& probe);
