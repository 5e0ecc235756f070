// What the start-up of each build hands the driver (and startup_program_path, in
// run/program.h).
#pragma once

// Parses the command line: the DOS command tail at PSP:81h with parse_args, or on the
// host each argument as one token.
void startup_parse_command_line(void);
// The path of the configuration file "beside the program" into path (PATH_CAP bytes);
// empty when there is none.
void startup_ini_path(char* path);
