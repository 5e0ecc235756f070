/*
 * Answers the start-up questions of the driver from the global scripted_startup, which a test
 * fills beforehand.
 */
#include "support/scripted_startup.h"

#include "app/startup.h"
#include "rt/build_types.h"
#include "rt/rt.h"
#include "run/args.h"
#include "run/program.h"

scripted_startup_state scripted_startup;

const char* startup_program_path(void) { return scripted_startup.program_path.c_str(); }

void startup_parse_command_line(void) {
    // The tail is parsed before the separate arguments, so its specifications come first.
    if (!scripted_startup.command_tail.empty()) parse_args(scripted_startup.command_tail.c_str());
    for (const std::string& argument : scripted_startup.arguments) parse_argument(argument.c_str());
}

void startup_ini_path(char* path) { rt_strlcpy(path, scripted_startup.ini_path.c_str(), PATH_CAP); }
