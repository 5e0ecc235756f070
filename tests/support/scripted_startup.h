// The start-up of a test run: the program path, the arguments and the place of the
// configuration file that run_driver asks for.
#pragma once
#include <string>
#include <vector>

struct scripted_startup_state {
    std::string program_path = "zavl";      // as the system passes it
    std::vector<std::string> arguments;     // each parsed as one token, as on the host
    std::string command_tail;               // parsed with parse_args when not empty
    std::string ini_path;                   // "beside the program"
};

extern scripted_startup_state scripted_startup;
