// The console engine and the writer under it.
//
// The engine (engine.cpp, core) implements every operation of console.h: it owns the
// console area, the cursor, the two attributes, clipping at the edges, the control bytes
// of console_write, scrolling at the last row and the hidden cursor while outside. It
// draws nothing itself: it hands whole cells, blanks, scrolls and cursor positions to
// the writer, which one binding provides at link time:
//   - console/terminal_host.cpp: the host terminal, through escape sequences;
//   - tests/support/memory_screen.cpp: an in-memory screen for the unit tests;
//   - console/writer_dos.cpp: the DOS build's screen (video memory or the video BIOS).
// The engine never asks the writer for a cell outside the area, so a writer needs no
// clipping of its own. Positions are columns and rows from the screen's top left cell.
#pragma once
#include <stdint.h>

#include "rt/cells.h"

// The console's state for the whole run.
struct console_state {
    uint8_t area_cols;       // columns of the console area: the whole screen, at most 255
    uint8_t area_rows;       // rows of the console area
    uint8_t cursor_col;      // the console cursor; may stand outside the area
    uint8_t cursor_row;
    uint8_t write_attr;      // attribute of characters from console_write and console_repeat
    uint8_t fill_attr;       // attribute of the blanks of scrolling and clearing
    uint8_t cursor_hidden;   // the hardware cursor stays hidden until the next console_init
    uint8_t started;         // console_init has run once
};

extern console_state console;

// What a writer reports when the console is (re)initialised.
struct screen_start {
    uint8_t columns;      // the screen's columns and rows, at most 255 each
    uint8_t rows;
    uint8_t cursor_col;   // where the hardware cursor stands
    uint8_t cursor_row;
    uint8_t cursor_off;   // the hardware cursor is switched off
    uint8_t cell_attr;    // attribute of the cell at row 1, column 0 (read on the first start)
    uint8_t intensity;    // bit 7 of an attribute is a bright background rather than blink
};

// ---- The writer seam: implemented by exactly one binding ----

// Learns the screen for console_init. first: the first initialisation of the run (the
// writer may then run its one-time tests and read cell_attr); later starts follow a
// successful writer_set_rows.
void     writer_start(screen_start* start, bool first);
// Attribute of the cell under the hardware cursor of display page 0.
uint8_t  writer_note_attribute(void);
// Class of the primary display adapter (console.h: adapter_class), detected afresh.
int8_t   writer_adapter(void);
// Gives the screen that many columns and rows, cleared: 0 done, -1 not possible (and
// nothing changed).
int      writer_set_rows(uint8_t columns, uint8_t rows);
// From now on output goes through the BIOS (DOS); other writers only note it.
void     writer_use_bios(void);
// Shows one character at (col, row) in attr. A character of width 2 also covers the cell
// to its right; the engine passes it only when both cells are inside the area.
void     writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr);
// Shows count characters from (col, row) to the right in attr, all inside the area: each
// byte of bytes is one character that next_cell_char takes as itself, one cell wide.
void     writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr);
// count blanks (spaces) in attr from (col, row) to the right, all inside the area.
void     writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr);
// Scrolls the whole screen up by lines, the new bottom lines blank in attr;
// lines 0 blanks the whole screen. The cursor does not move.
void     writer_scroll(uint8_t lines, uint8_t attr);
// Puts the hardware cursor on (col, row) and shows it, or hides it (visible false; the
// position is then only a hint). A writer skips what the screen already has.
void     writer_cursor(uint8_t col, uint8_t row, bool visible);
// Sounds the bell.
void     writer_bell(void);
// Hands the screen everything still buffered.
void     writer_flush(void);
// Whether the screen shows the program's output page by page, so that the full-screen
// pause means something (console_can_pause).
bool     writer_pages_output(void);
// True when the screen's size changed since the writer last reported it (start or an
// earlier call); start then holds the new columns and rows and the cursor's position.
// Only columns, rows, cursor_col and cursor_row are read.
bool     writer_new_size(screen_start* start);
// Waits for one key and returns its key code (scan code high, character low); keys typed
// ahead come first. side_prompt (may be null): a text that the screen shows while it
// waits when the program's standard output does not reach the screen.
uint16_t writer_read_key(const char* side_prompt);
