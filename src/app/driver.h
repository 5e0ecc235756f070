// The program's main routine after the build's start-up.
#pragma once

[[noreturn]] void run_driver(void);
void check_specs(void);
void default_spec(void);
void print_lines(const char* const* lines);

extern const char* const help_lines[];
extern const char* const info_lines[];
