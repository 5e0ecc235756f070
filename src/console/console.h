// The text console under the colour output: a rectangle of cells with one cursor,
// attributes, clipping, scrolling and the keyboard. Every screen access of the program
// goes through these operations.
#pragma once
#include <stdint.h>

// The columns of the text screen the program draws for: the console starts with them, a
// switch to more rows keeps them, and every layout is measured for them.
enum : uint8_t { SCREEN_COLUMNS = 80 };

// Adapter classes reported by console_adapter.
enum adapter_class : int8_t {
    ADAPTER_NONE = -1,
    ADAPTER_MDA = 0,
    ADAPTER_CGA = 1,
    ADAPTER_EGA = 2,
    ADAPTER_MCGA = 3,
    ADAPTER_VGA = 4,
};

enum : uint16_t {
    KEY_ESCAPE = 0x011B,    // scan code 01h, character 1Bh
    KEY_RESUMED = 0xFFFF,   // no key: the program was suspended and resumed while it waited
                            // (host), and the screen may show other things now
};

extern uint16_t start_attribute;   // attribute under the cursor at start-up; 0 before

uint16_t console_note_attribute(void);
void     console_init(void);
void     console_restore(void);
int8_t   console_adapter(void);
void     console_size(uint8_t* columns, uint8_t* rows);
int      console_set_rows(uint8_t columns, uint8_t rows);   // 0 done, -1 not supported
void     console_use_bios(void);
void     console_set_color(uint8_t attribute);
void     console_set_background(uint8_t attribute);
void     console_write(const char* text);
void     console_repeat(uint8_t character, uint8_t count);
void     console_newline(void);
void     console_return(void);
void     console_goto(uint8_t column, uint8_t row);
uint8_t  console_column(void);
uint8_t  console_row(void);
void     console_clear_screen(void);
void     console_clear_eol(void);
uint16_t console_read_key(void);
// Brings the screen up to date: the PC console holds the screen back while it scrolls
// faster than the timer ticks (text_engine.cpp), and shows it at the next tick, at a wait
// for a key, at console_restore and here.
void     console_flush(void);
// console_read_key for the full-screen pause (it may return KEY_RESUMED, after which the
// caller shows its prompt again): where the program's standard output does
// not reach the screen (plain output redirected on DOS), the screen shows prompt while
// the key is awaited, so a person sees why the program stopped.
uint16_t console_wait_key(const char* prompt);
// 1 when the full-screen pause has a screen to pause: on the host only while standard
// output is the terminal (a file or a pipe never waits for keys and never gets a
// prompt); on DOS always.
uint8_t  console_can_pause(void);
// Takes up a new size of the screen (a terminal window resized since the last look):
// the area becomes the whole new screen and the cursor is taken from the screen again.
// 1 when the size changed, else 0 and nothing changes.
uint8_t  console_follow_size(void);
