// The PC text output engine: cells in text video memory, the three writers (direct,
// timed to the CGA's retrace, BIOS), scrolling, and the hardware cursor kept on the
// console cursor with caches of what the BIOS was last given.
//
// It is the writer of console/engine.h on PC hardware: the console engine keeps the
// console area, the cursor, the attributes and the hidden-cursor flag (console_state of
// engine.h); this record keeps what only the PC needs. The pc_writer_* functions are
// the writer_* operations of engine.h; the DOS binding (writer_dos.cpp) forwards to them.
#pragma once
#include <stdint.h>

#include "rt/cells.h"

struct screen_start;

// The PC's part of the console state.
struct pc_console_state {
    uint8_t  row_pitch;         // cells per screen row in video memory (the columns of 10/0F)
    uint16_t cell_offset;       // offset of the cell at (offset_col, offset_row); FFFFh none
    uint8_t  offset_col;        // the cell whose offset cell_offset holds
    uint8_t  offset_row;
    uint16_t shape;             // physical cursor shape in use, without the cursor-off bit
    uint16_t logical_shape;     // the same in 1/256 of the cell, or D0E0h default underline
    uint16_t shown_shape;       // shape given at the last cursor sync, cursor-off bit included
    uint16_t last_position;     // position last asked of the hardware cursor: row high, column low
    uint8_t  rows_switched;     // the next start follows a row switch (not console_init itself)
};

extern pc_console_state pc_console;

// Back to the values before the first console_init, together with video_state_reset.
void text_engine_reset(void);

// The offset of the cell at (col, row) of the console's page.
uint16_t cell_offset_of(uint8_t col, uint8_t row);
// Stores one character with an attribute at (col, row), inside the area, with the
// writer that the output method and the retrace mode choose.
void put_cell(uint8_t col, uint8_t row, uint8_t character, uint8_t attr);
// Puts the hardware cursor on (col, row) with the console's shape, or hides it below
// the screen; the BIOS is called only for what its caches do not hold.
void sync_cursor(uint8_t col, uint8_t row, bool visible);
// Scrolls the whole area up by lines (0 clears it), blanks in fill.
void scroll_area(uint8_t lines, uint8_t fill);
// Decides between direct video and the BIOS on the cell at row 1, column 0, whose
// character the BIOS has just reported.
void test_direct_video(uint8_t character);

// The writer operations of engine.h on PC hardware.
void     pc_writer_start(screen_start* start, bool first);
uint8_t  pc_writer_note_attribute(void);
int8_t   pc_writer_adapter(void);
int      pc_writer_set_rows(uint8_t columns, uint8_t rows);
void     pc_writer_use_bios(void);
void     pc_writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr);
void     pc_writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr);
void     pc_writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr);
void     pc_writer_scroll(uint8_t lines, uint8_t attr);
void     pc_writer_cursor(uint8_t col, uint8_t row, bool visible);
void     pc_writer_bell(void);
void     pc_writer_flush(void);
