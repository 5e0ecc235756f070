// VIDPROBE.EXE: a test tool of the DOSBox video tests, not part of the program. Runs the
// console's start-up capture and the first initialisation of the PC text engine on the
// machine, then writes what they decided to standard output, one "name value" line each:
// adapter, display, retrace_mode, output_method, crtc_port, columns, rows, char_height.
#include "console/engine.h"
#include "console/text_engine.h"
#include "console/video_state.h"
#include "rt/dos_call.h"

console_state console = {80, 25, 0, 0, 0x07, 0x07, 0, 0};   // the engine's state, unused here

extern "C" void* memset(void* dst, int value, size_t n) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(value);
    return dst;
}

extern "C" void* memcpy(void* dst, const void* src, size_t n) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
    return dst;
}

extern "C" void __cxa_pure_virtual() {}

namespace {

char line[64];

void out(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    dos_regs regs = dos_regs_for(DOS_WRITE << 8);
    regs.bx = 1;
    regs.cx = n;
    regs.dx = near_offset(text);
    dos_call(regs);
}

void put(const char* name, unsigned value) {
    unsigned n = 0;
    while (name[n]) {
        line[n] = name[n];
        ++n;
    }
    line[n++] = ' ';
    char digits[8];
    unsigned d = 0;
    do {
        digits[d++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    while (d) line[n++] = digits[--d];
    line[n++] = '\r';
    line[n++] = '\n';
    line[n] = 0;
    out(line);
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    screen_start start;
    pc_writer_start(&start, true);
    put("adapter", video.adapter);
    put("display", video.display);
    put("retrace_mode", video.retrace_mode);
    put("output_method", video.output_method);
    put("crtc_port", video.crtc_port);
    put("columns", start.columns);
    put("rows", start.rows);
    put("char_height", video.char_height);
    return 0;
}
