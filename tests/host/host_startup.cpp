// The start-up of the host tests: the program is called "zavl" (so mapped drives come from
// ZAVL_DRIVES), there are no arguments and no configuration file beside the program.
#include "app/startup.h"
#include "rt/build_types.h"
#include "run/program.h"

const char* startup_program_path(void) { return "/usr/local/bin/zavl"; }
void startup_parse_command_line(void) {}
void startup_ini_path(char* path) { path[0] = 0; }
