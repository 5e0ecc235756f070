// The DOS program's memory beyond its data segment: the probe of the machine at start-up,
// flat real mode, the conventional and extended memory given to the heap, and their
// release at exit.
#pragma once
#include <stdint.h>

#include "rt/memory_plan.h"

extern "C" uint32_t machine_status_word(void);       // start_dos.S: SMSW
extern "C" uint32_t enter_flat_real_mode(void);      // start_dos.S: the limit read back
extern "C" uint8_t  flat_real_mode_active;           // start_dos.S: int_call renews the mode

// cpu_mode_dos.cpp: a memory manager runs DOS in virtual-8086 mode.
bool processor_in_v86(void);

// What the start-up found and did, for the reports of the test tools.
struct memory_report {
    memory_probe  probe;
    memory_layout layout;
    uint32_t      limit_read_back;   // LSL of the flat descriptor; 0 when no switch was made
    uint16_t      xms_kilobytes;     // the extended-memory block taken
};
extern memory_report memory_state;

// Probes the machine, takes the memory it offers and gives it to the heap (rt_dos.cpp);
// run first, before anything is allocated.
void memory_start(void);
// rt_dos.cpp: adds the span (data-segment offsets) to the heap.
bool heap_add_span(uint32_t start, uint32_t end);
