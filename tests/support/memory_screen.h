// The in-memory screen of the unit tests: the writer under the console engine
// (console/engine.h) when the core is linked into unit_tests. Every console operation of
// console.h works on it as on a real screen; a test chooses the screen it starts with,
// reads back every cell, the cursor and the keys that were awaited, and queues keys.
//
// Typical use:
//     memory_screen_config screen;          // 80 x 25, VGA, attribute 0x07 everywhere
//     screen.rows = 50;
//     memory_screen_start(screen);          // reset, console_note_attribute, console_init
//     memory_screen_queue_key(KEY_ESCAPE);  // the next console_read_key gets Escape
//     put_text(0x1E, "abc");                // ... code under test ...
//     EXPECT_EQ("abc", memory_screen_row_text(0).substr(0, 3));
//     EXPECT_EQ(0x1E, memory_screen_cell(0, 0).attr);
//
// Between tests call memory_screen_reset (or memory_screen_start): it also forgets the
// engine's state, so the next console_init is again the first of a run.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "console/console.h"

// The screen a test starts with.
struct memory_screen_config {
    uint8_t columns = 80;              // screen size, at most 255 each
    uint8_t rows = 25;
    int8_t adapter = ADAPTER_VGA;      // what console_adapter reports (adapter_class)
    bool set_rows_works = true;        // console_set_rows succeeds (any geometry)
    uint8_t cursor_col = 0;            // hardware cursor at start
    uint8_t cursor_row = 0;
    bool cursor_off = false;           // hardware cursor switched off at start
    uint8_t start_attr = 0x07;         // attribute under the cursor (console_note_attribute)
    uint8_t cell_attr = 0x07;          // attribute of row 1, column 0 (first console_init)
    bool intensity = true;             // bit 7 is a bright background (false: blink, cleared)
    uint8_t blank_attr = 0x07;         // attribute of every cell at start and after set_rows
    bool pages_output = true;          // the screen shows the output page by page (false: the
                                       // host's plain output to a file or a pipe)
    bool pc_writer = false;            // the screen is the scripted PC instead: every writer
                                       // call but the keys goes to the PC text engine
                                       // (tests/support/scripted_pc.h)
};

// One cell as the screen shows it.
struct memory_cell {
    std::string text;   // the character's bytes (UTF-8 on the host); "" on the right half
                        // of a wide character
    uint8_t attr;       // its attribute
};

// The screen when console_read_key (or console_wait_key) was called.
struct memory_key_wait {
    uint8_t cursor_col;          // the hardware cursor
    uint8_t cursor_row;
    bool cursor_visible;
    std::string row_text;        // memory_screen_row_text of the cursor's row (or "")
    std::vector<uint8_t> row_attrs;   // memory_screen_row_attrs of that row
    std::string side_prompt;     // the prompt of console_wait_key, "" for none
    uint16_t key;                // the key handed back
};

// Forgets everything: a fresh screen as config says, blanks in blank_attr, no keys,
// no record of calls; the engine's state and start_attribute back to their initial values.
void memory_screen_reset(const memory_screen_config& config = memory_screen_config());
// memory_screen_reset, then console_note_attribute and console_init, as the driver starts.
void memory_screen_start(const memory_screen_config& config = memory_screen_config());

// Keys for console_read_key, handed out first in first out. With none queued a read
// returns Enter (0x1C0D) and counts as missing (memory_screen_missing_keys).
void memory_screen_queue_key(uint16_t key);
void memory_screen_queue_keys(const std::vector<uint16_t>& keys);
const std::vector<memory_key_wait>& memory_screen_key_waits();
// The screen takes a new size, as a terminal window does when it is resized: what fits
// stays at the top left, the cursor stays on the screen, and the console learns of it at
// its next look (console_follow_size). With on_next_key, only when the next key is read
// (a window resized while the prompt waits).
void memory_screen_resize(uint8_t columns, uint8_t rows, bool on_next_key = false);
int memory_screen_missing_keys();

// Cells and rows; positions outside the screen give a cell with text "" and attr 0.
memory_cell memory_screen_cell(uint8_t col, uint8_t row);
// The characters of a row, left to right, every column included (trailing blanks too).
std::string memory_screen_row_text(uint8_t row);
// The same without trailing blanks.
std::string memory_screen_row_trimmed(uint8_t row);
// Every row trimmed, joined by line feeds (for failure messages).
std::string memory_screen_dump();
// The attributes of a row, one per column.
std::vector<uint8_t> memory_screen_row_attrs(uint8_t row);
uint8_t memory_screen_columns();
uint8_t memory_screen_rows();

// The hardware cursor as the engine last left it: while hidden, the position is the one
// it was last shown at.
uint8_t memory_screen_cursor_col();
uint8_t memory_screen_cursor_row();
bool memory_screen_cursor_visible();

// What the code under test asked of the screen.
bool memory_screen_bios_requested();                 // console_use_bios was called
int memory_screen_bells();                           // BEL bytes sounded
int memory_screen_scrolls();                         // lines scrolled up (clears not counted)
int memory_screen_clears();                          // whole-screen clears
int memory_screen_inits();                           // console_init calls (writer starts)
// Every console_set_rows request as (columns, rows), successful or not.
const std::vector<std::pair<uint8_t, uint8_t>>& memory_screen_set_rows_requests();
