// The DOS bindings' shared helpers: INT 21h calls, the program's segments and far
// memory access through FS (the compiler never uses FS; ES must stay equal to DS).
#include "rt/dos_call.h"

extern "C" {
uint16_t psp_segment;   // written by the start-up code before any C++ code runs
}

uint16_t data_segment(void) {
    uint16_t segment;
    __asm__("movw %%ds, %0" : "=r"(segment));
    return segment;
}

uint16_t near_offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }

bool dos_reaches(const void* p, size_t n) { return reinterpret_cast<uintptr_t>(p) + n <= 0x10000; }

dos_regs dos_regs_for(uint16_t ax) {
    dos_regs regs{};
    regs.ax = ax;
    regs.ds = data_segment();
    regs.es = regs.ds;
    return regs;
}

bool dos_call(dos_regs& regs) {
    int_call(INT_DOS, &regs);
    return (regs.flags & FLAG_CARRY) == 0;
}

namespace {

// A byte or a word of far memory in one move of its size, so that a word the BIOS updates
// (the timer tick) is read whole.
template <typename T>
T far_read(uint16_t segment, uint16_t offset) {
    T value;
    __asm__ volatile("movw %w1, %%fs\n\tmov%z0 %%fs:(%k2), %0"
                     : "=q"(value)
                     : "r"(segment), "r"(static_cast<uint32_t>(offset))
                     : "memory");
    return value;
}

}  // namespace

uint8_t far_peek(uint16_t segment, uint16_t offset) { return far_read<uint8_t>(segment, offset); }

uint16_t far_peek_word(uint16_t segment, uint16_t offset) { return far_read<uint16_t>(segment, offset); }

void far_copy_in(void* dest, uint16_t segment, uint16_t offset, size_t n) {
    uint8_t* d = static_cast<uint8_t*>(dest);
    for (size_t i = 0; i < n; ++i) d[i] = far_peek(segment, static_cast<uint16_t>(offset + i));
}
