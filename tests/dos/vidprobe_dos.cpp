// VIDPROBE.EXE: a test tool of the DOSBox video tests, not part of the program. Runs the
// console's start-up capture and the first initialisation of the PC text engine on the
// machine, then writes what they decided to standard output, one "name value" line each:
// adapter, display, retrace_mode, output_method, crtc_port, columns, rows, char_height.
// With "draw" in its command tail it instead writes through the console, as the program
// does, texts that run past the right edge of the screen: first with the writer the engine
// chose, then through the BIOS (console_use_bios).
#include "console/console.h"
#include "console/engine.h"
#include "console/text_engine.h"
#include "console/video_state.h"
#include "rt/dos_call.h"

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

// Row 5 from column 75 and the last column of row 6 with the chosen writer, row 8 from
// column 75 through the BIOS; the cursor ends at (0, 10).
void draw(void) {
    console_note_attribute();
    console_init();
    console_set_color(0x1E);
    console_goto(75, 5);
    console_write("ABCDEFGHIJ");
    console_goto(79, 6);
    console_write("XY");
    console_use_bios();
    console_set_color(0x2F);
    console_goto(75, 8);
    console_write("abcdefghij");
    console_goto(0, 10);
}

bool asked_to_draw(void) {
    uint8_t length = far_peek(psp_segment, PSP_TAIL_LENGTH);
    for (uint16_t i = 0; i < length; ++i) {
        if (far_peek(psp_segment, static_cast<uint16_t>(PSP_TAIL + i)) == 'd') return true;
    }
    return false;
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    if (asked_to_draw()) {
        draw();
        return 0;
    }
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
