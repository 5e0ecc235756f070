// Argument strings into the settings and the run's tables: specifications, exclusions,
// batch texts, switches. The environment variable, the '!' lines of the configuration
// file and the command line share one parser.
#pragma once

void        parse_args(const char* text);
// One argument the host's shell has already split: its first character picks the case.
void        parse_argument(const char* token);
const char* next_token(const char* source, char* dest, unsigned cap);
unsigned    apply_switch(const char* position);
void        parse_environment(const char* program_path);
