// The one way out of the program.
#pragma once
#include <stdint.h>

enum exit_code : uint16_t {
    EXIT_NORMAL = 0,      // normal end, or Escape at the full-screen prompt
    EXIT_NO_MEMORY = 1,   // an allocation failed
    EXIT_BAD_PATH = 2,    // a drive or path is unusable (host: also a folder that could not be read)
    EXIT_WRITE_ERROR = 3, // host: standard output could not be written (reported on standard error)
};

enum { NUMBER_TEXT_CAP = 14 };   // the largest 32-bit value with its commas, and a NUL

extern char* number_texts[4];    // the tree display's four size texts
extern uint8_t search_failed;    // a folder could not be read: the normal end exits with 2

// Prints the code's message, if it has one (after text and ": " when text is not null),
// gives the console back its colours on a normal colour run, releases the run's records
// and ends.
[[noreturn]] void exit_program(uint16_t code, const char* text);
void release_all(void);
// A folder could not be read (reported where it happened); the run goes on, and its normal
// end, Escape at the prompt included, has exit code 2 instead of 0, with no message.
void note_failed_search(void);
// Allocates number_texts, each "0", and registers the handler that frees them.
void make_number_texts(void);
