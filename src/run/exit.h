// The one way out of the program, which every room above may call.
#pragma once
#include <stdint.h>

enum exit_code : uint16_t {
    EXIT_NORMAL = 0,      // normal end, or Escape at the full-screen prompt
    EXIT_NO_MEMORY = 1,   // an allocation failed
    EXIT_BAD_PATH = 2,    // a drive or path is unusable (host: also a folder that could not be read)
    EXIT_WRITE_ERROR = 3, // standard output could not be written (reported on standard error)
};

extern uint8_t search_failed;    // a folder could not be read: the normal end exits with 2

// Prints the code's message, if it has one (after text and ": " when text is not null),
// gives the console back its colours on a normal colour run, releases the specifications
// and ends through rt_exit, whose handlers release what the rooms above keep (the driver
// registers them). A normal end after standard output lost bytes (rt_out_lost) reports
// the write error on standard error and ends with EXIT_WRITE_ERROR.
[[noreturn]] void exit_program(uint16_t code, const char* text);
// A folder could not be read (reported where it happened); the run goes on, and its normal
// end, Escape at the prompt included, has exit code 2 instead of 0, with no message.
void note_failed_search(void);
