// Start-up of the host build: the arguments the shell split, the program's name, and the
// per-user place of the configuration file.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "app/driver.h"
#include "app/front_door_host.h"
#include "app/messages.h"
#include "app/startup.h"
#include "app/user_config_host.h"
#include "rt/build_types.h"
#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "run/exit.h"
#include "run/program.h"
#include "scan/read_ahead_host.h"
#include "scan/scan_watch_host.h"
#include "scan/status_line_host.h"

namespace {
int argument_count = 0;
char** arguments = nullptr;
std::string program_name;   // argv[0], escaped like every outside text
bool ending_out_of_memory = false;

// The host bindings keep their tables in the C++ library's containers: a heap exhausted
// there ends the run as one in the core does, with exit code 1 and "Out of memory", not
// with an abort. A second failure while the exit handlers run ends at once. A read-ahead
// worker never ends the run (the program's thread may be anywhere): its allocation throws,
// and the worker gives its task back to the program's thread (read_ahead_host.h).
void out_of_memory() {
    if (read_ahead_on_worker()) throw std::bad_alloc();
    if (ending_out_of_memory) std::_Exit(1);
    ending_out_of_memory = true;
    exit_program(EXIT_NO_MEMORY, nullptr);
}

// Output that cannot be written is lost: the run ends at once, reported once.
void end_on_write_error() {
    report_failure("write error");
    exit_program(EXIT_WRITE_ERROR, nullptr);
}

// A long scan writes nothing for a long time: it hands its output over from time to time,
// so that a full disk or a pipe without a reader ends it early.
void watch_output() {
    if (rt_out_needs_watching()) scan_watch_add(rt_check_out_reader);
}
}  // namespace

const char* startup_program_path(void) { return program_name.c_str(); }

void startup_parse_command_line(void) { front_door_parse(argument_count, arguments); }

// A path that does not fit is no path: never a cut one that names another file. It is
// reported, and no file is written anywhere.
void startup_ini_path(char* path) {
    path[0] = 0;
    std::string file = user_config_file();
    if (file.empty() || escape_name(file.c_str(), path, PATH_CAP)) return;
    path[0] = 0;
    std::string shown;
    escape_name(file, shown);
    rt_note_error(ENAMETOOLONG);
    rt_perror(shown.c_str());
}

namespace {

// Standard error is the terminal that standard output is (not a file, a pipe, another terminal).
bool err_is_out_terminal() {
    struct stat out, err;
    return isatty(2) == 1 && fstat(1, &out) == 0 && fstat(2, &err) == 0 && out.st_rdev == err.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
    std::set_new_handler(out_of_memory);
    argument_count = argc;
    arguments = argv;
    if (argc > 0) escape_name(argv[0], program_name);
    rt_set_out_is_terminal(isatty(1) == 1);
    rt_set_err_on_screen(err_is_out_terminal());
    rt_set_out_failure_handler(end_on_write_error);
    watch_output();
    status_line_start();
    front_door_check(argc, argv);
    run_driver();
}
