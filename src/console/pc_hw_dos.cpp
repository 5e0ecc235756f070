// The PC hardware layer of the DOS build: ports, far memory through FS (the compiler
// never uses FS; ES must stay equal to DS; reads are the DOS bindings' far_peek), and the
// interrupt flag.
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

uint8_t pc_peek(uint16_t segment, uint16_t offset) { return far_peek(segment, offset); }

uint16_t pc_peek_word(uint16_t segment, uint16_t offset) { return far_peek_word(segment, offset); }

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

// Block moves of the string instructions, with DS and ES on the segment for their length
// (put back afterwards: the compiled code needs both on the data segment). The offsets are
// 16-bit, as the instructions take them here; EDI is the build's reserved register.
void pc_copy_words(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    uint32_t source = from, words = count;
    __asm__ volatile("pushw %%ds\n\tpushw %%es\n\tpushl %%edi\n\t"
                     "movw %w2, %%ds\n\tmovw %w2, %%es\n\tmovzwl %w3, %%edi\n\t"
                     "rep movsw\n\t"
                     "popl %%edi\n\tpopw %%es\n\tpopw %%ds"
                     : "+S"(source), "+c"(words)
                     : "r"(segment), "r"(to)
                     : "memory");
}

void pc_fill_words(uint16_t segment, uint16_t to, uint16_t value, uint16_t count) {
    uint32_t words = count;
    __asm__ volatile("pushw %%es\n\tpushl %%edi\n\t"
                     "movw %w2, %%es\n\tmovzwl %w3, %%edi\n\t"
                     "rep stosw\n\t"
                     "popl %%edi\n\tpopw %%es"
                     : "+c"(words)
                     : "a"(value), "r"(segment), "r"(to)
                     : "memory");
}

// The program's side through a 32-bit index (it may lie beyond the data segment's 64 KB in
// flat real mode), the far side through its 16-bit offset in the other segment register.
void pc_copy_out(uint16_t segment, uint16_t to, const uint16_t* from, uint16_t count) {
    uint32_t source = reinterpret_cast<uintptr_t>(from), words = count;
    __asm__ volatile("pushw %%es\n\tpushl %%edi\n\t"
                     "movw %w2, %%es\n\tmovzwl %w3, %%edi\n\t"
                     "addr32 rep movsw\n\t"
                     "popl %%edi\n\tpopw %%es"
                     : "+S"(source), "+c"(words)
                     : "r"(segment), "r"(to)
                     : "memory");
}

void pc_copy_in(uint16_t* to, uint16_t segment, uint16_t from, uint16_t count) {
    uint32_t source = from, words = count;
    __asm__ volatile("pushw %%ds\n\tpushl %%edi\n\t"
                     "movl %3, %%edi\n\tmovw %w2, %%ds\n\t"
                     "addr32 rep movsw\n\t"
                     "popl %%edi\n\tpopw %%ds"
                     : "+S"(source), "+c"(words)
                     : "r"(segment), "r"(reinterpret_cast<uintptr_t>(to))
                     : "memory");
}

// The text through ESI (32-bit: it may lie beyond the data segment's 64 KB in flat real
// mode), the cells through ES:DI.
void pc_write_text(uint16_t segment, uint16_t to, const char* bytes, uint16_t count, uint8_t attr) {
    if (count == 0) return;
    uint32_t source = reinterpret_cast<uintptr_t>(bytes), cells = count;
    uint16_t cell = static_cast<uint16_t>(attr << 8);
    __asm__ volatile("pushw %%es\n\tpushl %%edi\n\t"
                     "movw %w3, %%es\n\tmovzwl %w4, %%edi\n"
                     "1:\taddr32 lodsb\n\tstosw\n\tloop 1b\n\t"
                     "popl %%edi\n\tpopw %%es"
                     : "+S"(source), "+c"(cells), "+a"(cell)
                     : "r"(segment), "r"(to)
                     : "memory");
}

void pc_disable_interrupts(void) { __asm__ volatile("cli" : : : "memory"); }
void pc_enable_interrupts(void) { __asm__ volatile("sti" : : : "memory"); }

void pc_delay(uint16_t turns) {
    for (uint16_t i = 0; i < turns; ++i) __asm__ volatile("");
}
