// SCRDUMP.EXE: a test tool of the DOSBox video tests, not part of the program. Copies the
// visible page of text video memory, with the mode, the geometry and the hardware cursor,
// into the file named by its command tail (default SCREEN.DMP). Built with the program's
// start-up code and interrupt caller.
//
// File layout (little-endian): "ZVD1", mode, columns, rows, page, cursor column, cursor
// row, cursor start line, cursor end line, cell height, 0040:0087, segment (word), page
// start (word) - 18 bytes -, then rows x columns cells of character and attribute.
#include "rt/dos_call.h"

namespace {

enum : uint16_t {
    BDA = 0x40,
    HEAD_BYTES = 18,
    CELL_BYTES_CAP = 132 * 60 * 2,
    DOS_CREATE = 0x3C,          // 21/3C create or truncate file
};

uint8_t image[HEAD_BYTES + CELL_BYTES_CAP];
char name[80];

bool write_all(uint16_t handle, const uint8_t* data, uint16_t size) {
    dos_regs regs = dos_regs_for(DOS_WRITE << 8);
    regs.bx = handle;
    regs.cx = size;
    regs.dx = near_offset(data);
    return dos_call(regs) && regs.ax == size;
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    uint8_t length = far_peek(psp_segment, PSP_TAIL_LENGTH);
    uint16_t n = 0;
    for (uint16_t i = 0; i < length && n + 1u < sizeof name; ++i) {
        char c = static_cast<char>(far_peek(psp_segment, static_cast<uint16_t>(PSP_TAIL + i)));
        if (c != ' ' && c != '\r') name[n++] = c;
    }
    if (n == 0) {
        const char* fallback = "SCREEN.DMP";
        for (; fallback[n]; ++n) name[n] = fallback[n];
    }
    name[n] = 0;

    uint8_t mode = static_cast<uint8_t>(far_peek(BDA, 0x49) & 0x7F);
    uint8_t columns = far_peek(BDA, 0x4A);
    uint8_t height = far_peek(BDA, 0x85);
    uint8_t rows = height ? static_cast<uint8_t>(far_peek(BDA, 0x84) + 1) : 25;
    uint8_t page = far_peek(BDA, 0x62);
    uint16_t segment = mode == 7 ? 0xB000 : 0xB800;
    uint16_t start = far_peek_word(BDA, 0x4E);
    uint16_t position = far_peek_word(BDA, static_cast<uint16_t>(0x50 + 2 * (page & 7)));
    uint16_t shape = far_peek_word(BDA, 0x60);
    uint16_t cells = static_cast<uint16_t>(columns * rows * 2);
    if (cells > CELL_BYTES_CAP) cells = CELL_BYTES_CAP;

    const uint8_t head[HEAD_BYTES] = {
        'Z', 'V', 'D', '1', mode, columns, rows, page,
        static_cast<uint8_t>(position & 0xFF), static_cast<uint8_t>(position >> 8),
        static_cast<uint8_t>(shape >> 8), static_cast<uint8_t>(shape & 0xFF), height, far_peek(BDA, 0x87),
        static_cast<uint8_t>(segment & 0xFF), static_cast<uint8_t>(segment >> 8),
        static_cast<uint8_t>(start & 0xFF), static_cast<uint8_t>(start >> 8)};
    for (uint16_t i = 0; i < HEAD_BYTES; ++i) image[i] = head[i];
    far_copy_in(image + HEAD_BYTES, segment, start, cells);

    dos_regs regs = dos_regs_for(DOS_CREATE << 8);
    regs.cx = 0;
    regs.dx = near_offset(name);
    if (!dos_call(regs)) return 1;
    uint16_t handle = regs.ax;
    bool ok = write_all(handle, image, static_cast<uint16_t>(HEAD_BYTES + cells));
    regs = dos_regs_for(DOS_CLOSE << 8);
    regs.bx = handle;
    dos_call(regs);
    return ok ? 0 : 1;
}
