// Unit tests call code that ends the program through exit_program. The trap turns the
// end into an exception that carries the exit code, and captures standard output and
// standard error, so a test can check what was printed and with which code it ended.
#pragma once
#include <string>

struct program_exit {
    int code;   // the exit code passed to rt_exit
};

struct captured_output {
    std::string out;   // what went to standard output
    std::string err;   // what went to standard error
};

// Installs the exit trap and the output sinks; clears what was captured before.
void install_exit_trap();
// Removes them again.
void remove_exit_trap();
// What was written since install_exit_trap (or the last clear_captured).
captured_output& captured();
void clear_captured();

// Runs f and returns the exit code it ended with, or -1 when it returned normally.
template <typename F>
int exit_code_of(F f) {
    try {
        f();
    } catch (const program_exit& e) {
        return e.code;
    }
    return -1;
}
