// The host has no PC display adapter: the console there is the terminal writer, and the
// PC text engine, compiled with the core, is never reached. These answer as a PC with
// no adapter, no BIOS and no ports, so that the host program links.
#include "console/pc_bios.h"

extern "C" void int_call(uint8_t, dos_regs*) {}

uint8_t pc_in(uint16_t) { return 0xFF; }
void pc_out(uint16_t, uint8_t) {}
uint8_t pc_peek(uint16_t, uint16_t) { return 0; }
uint16_t pc_peek_word(uint16_t, uint16_t) { return 0; }
void pc_poke(uint16_t, uint16_t, uint8_t) {}
void pc_poke_word(uint16_t, uint16_t, uint16_t) {}
void pc_copy_words(uint16_t, uint16_t, uint16_t, uint16_t) {}
void pc_fill_words(uint16_t, uint16_t, uint16_t, uint16_t) {}
void pc_write_text(uint16_t, uint16_t, const char*, uint16_t, uint8_t) {}
void pc_copy_out(uint16_t, uint16_t, const uint16_t*, uint16_t) {}
void pc_copy_in(uint16_t*, uint16_t, uint16_t, uint16_t) {}
void pc_disable_interrupts(void) {}
void pc_enable_interrupts(void) {}
void pc_delay(uint16_t) {}
