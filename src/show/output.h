// The output operations every screen writes through: colour through the console, or
// plain text through standard output; line counting and the full-screen pause.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "console/console.h"

// Frame lines, and the tree's table between them, stop one column short of the screen's
// edge.
enum : uint8_t { FRAME_LENGTH = SCREEN_COLUMNS - 1 };

extern uint16_t line_count;   // lines ended since the title or the last prompt

void put_text(uint8_t color, const char* text);
// put_text of a line that rt_format makes of format and the arguments, in a line of its
// own on the stack: LINE_CAP bytes, cut to fit.
void put_formatted(uint8_t color, const char* format, ...);
// put_text of a text whose length is known: its length bytes and then its terminator.
void put_bytes(uint8_t color, const char* text, size_t length);
// count copies of a code page 437 character (shown by glyph_text).
void put_repeat(uint8_t color, uint8_t character, uint16_t count);
void put_frame_line(uint8_t color, uint8_t character);
void put_newline(void);
// What put_newline does after its line end, for plain output that wrote the line end itself
// with the rest of its line.
void line_ended(void);
// The end of a piece of output that slower work (another directory) may follow: the
// screen is brought up to date.
void put_done(void);
void check_pause(void);
void show_title(void);
