// KEYS.EXE: a test tool of the DOSBox video tests, not part of the program. Puts the key
// codes of its command tail (hexadecimal words, scan code high: "011B 1C0D") into the
// BIOS keyboard buffer, as if typed ahead, so that a following program reads them.
#include "console/pc_bios.h"
#include "rt/dos_call.h"

namespace {

enum : uint16_t {
    BDA_KEY_HEAD = 0x1A,     // word: offset of the next key to read
    BDA_KEY_TAIL = 0x1C,     // word: offset where the next typed key goes
    KEY_BUFFER = 0x1E,       // 16 words, 0040:001E..003D
    KEY_BUFFER_END = 0x3E,
};

int room = 15;   // keys the buffer takes: one of its 16 words always stays free

void type_key(uint16_t key) {
    if (room == 0) return;
    --room;
    uint16_t tail = pc_peek_word(BIOS_DATA_SEGMENT, BDA_KEY_TAIL);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next == KEY_BUFFER_END) next = KEY_BUFFER;
    if (next == pc_peek_word(BIOS_DATA_SEGMENT, BDA_KEY_HEAD)) return;   // full
    pc_disable_interrupts();
    pc_poke_word(BIOS_DATA_SEGMENT, tail, key);
    pc_poke_word(BIOS_DATA_SEGMENT, BDA_KEY_TAIL, next);
    pc_enable_interrupts();
}

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    uint8_t length = far_peek(psp_segment, PSP_TAIL_LENGTH);
    uint16_t key = 0;
    int digits = 0;
    for (uint16_t i = 0; i <= length; ++i) {
        char c = i < length ? static_cast<char>(far_peek(psp_segment, static_cast<uint16_t>(PSP_TAIL + i))) : ' ';
        int d = digit(c);
        if (d >= 0) {
            key = static_cast<uint16_t>(key << 4 | d);
            ++digits;
        } else if (digits) {
            type_key(key);
            key = 0;
            digits = 0;
        }
    }
    return 0;
}
