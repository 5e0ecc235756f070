// The PC hardware layer of the DOS build: ports, far memory through FS (the compiler
// never uses FS; ES must stay equal to DS), and the interrupt flag.
#include "console/pc_bios.h"

// Two short jumps after each port access give a slow bus time to settle.
uint8_t pc_in(uint16_t port) {
    uint8_t value;
    __asm__ volatile("inb %w1, %0\n\tjmp 1f\n1:\tjmp 2f\n2:" : "=a"(value) : "Nd"(port));
    return value;
}

void pc_out(uint16_t port, uint8_t value) {
    __asm__ volatile("outb %0, %w1\n\tjmp 1f\n1:\tjmp 2f\n2:" : : "a"(value), "Nd"(port));
}

uint8_t pc_peek(uint16_t segment, uint16_t offset) {
    uint8_t value;
    __asm__ volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0"
                     : "=q"(value)
                     : "r"(segment), "r"(static_cast<uint32_t>(offset))
                     : "memory");
    return value;
}

uint16_t pc_peek_word(uint16_t segment, uint16_t offset) {
    uint16_t value;
    __asm__ volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0"
                     : "=r"(value)
                     : "r"(segment), "r"(static_cast<uint32_t>(offset))
                     : "memory");
    return value;
}

void pc_poke(uint16_t segment, uint16_t offset, uint8_t value) {
    __asm__ volatile("movw %w0, %%fs\n\tmovb %b1, %%fs:(%k2)"
                     :
                     : "r"(segment), "q"(value), "r"(static_cast<uint32_t>(offset))
                     : "memory");
}

void pc_poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    __asm__ volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
                     :
                     : "r"(segment), "r"(value), "r"(static_cast<uint32_t>(offset))
                     : "memory");
}

void pc_copy_words(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    __asm__ volatile("movw %w0, %%fs" : : "r"(segment));
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t value;
        uint32_t source = static_cast<uint16_t>(from + 2 * i);
        uint32_t dest = static_cast<uint16_t>(to + 2 * i);
        __asm__ volatile("movw %%fs:(%k1), %0" : "=r"(value) : "r"(source) : "memory");
        __asm__ volatile("movw %w0, %%fs:(%k1)" : : "r"(value), "r"(dest) : "memory");
    }
}

void pc_fill_words(uint16_t segment, uint16_t to, uint16_t value, uint16_t count) {
    __asm__ volatile("movw %w0, %%fs" : : "r"(segment));
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t dest = static_cast<uint16_t>(to + 2 * i);
        __asm__ volatile("movw %w0, %%fs:(%k1)" : : "r"(value), "r"(dest) : "memory");
    }
}

void pc_disable_interrupts(void) { __asm__ volatile("cli" : : : "memory"); }
void pc_enable_interrupts(void) { __asm__ volatile("sti" : : : "memory"); }

void pc_delay(uint16_t turns) {
    for (uint16_t i = 0; i < turns; ++i) __asm__ volatile("");
}
