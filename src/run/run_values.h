// The run's values, read by every room: the tables the arguments fill (specifications,
// exclusions, batch texts) and the values derived once all sources of settings are read
// (finish_settings).
#pragma once
#include <stdint.h>

#include "rt/build_types.h"

enum { EXCLUDE_LIMIT = 20 };      // room of the exclusion table
enum { EXCLUDE_TEXT_CAP = 5 };    // a dot and up to three characters, terminator included
enum { BATCH_TEXT_CAP = 38 };     // at most 37 characters and the terminator

// Indexes of frame_chars.
enum frame_char_index { FRAME_DOWN_TEE, FRAME_UP_TEE, FRAME_VERTICAL, FRAME_CROSS, FRAME_HORIZONTAL };

extern char**   target_specs;          // heap texts, each owned by the table
extern unsigned target_spec_count;     // entries in use
extern char     exclude_specs[EXCLUDE_LIMIT][EXCLUDE_TEXT_CAP];   // extensions, dot included
extern unsigned exclude_spec_count;
extern char     batch_before[BATCH_TEXT_CAP];   // written before each name in batch mode
extern char     batch_after[BATCH_TEXT_CAP];    // written after each name in batch mode

extern uint16_t screen_rows;       // text rows on the screen
extern uint16_t column_count;      // listing columns
extern uint8_t  find_attr_mask;    // attribute mask of directory searches
extern uint8_t  frame_chars[5];    // down tee, up tee, vertical, cross, horizontal (CP437)

void        add_target_spec(const char* text);
// Replaces entry i of target_specs by a copy of text (qualification rewrites entries).
void        replace_target_spec(unsigned i, const char* text);
void        remove_target_spec(unsigned i);
void        finish_settings(void);
// Takes up a new screen size (console_follow_size); screen_rows follows it where
// finish_settings took the rows from the screen.
void        follow_screen_size(void);
