#include "run/exit.h"

#include "console/console.h"
#include "rt/rt.h"
#include "run/program.h"
#include "run/run_values.h"
#include "settings/settings.h"

uint8_t search_failed = 0;

namespace {

// By exit code; a write error was reported where it happened.
const char* const exit_messages[] = {
    nullptr,
    "Out of memory",
    "Invalid drive or path specified",
    nullptr,
};
enum { EXIT_MESSAGE_COUNT = sizeof exit_messages / sizeof exit_messages[0] };

void print_exit_message(uint16_t code, const char* text) {
    const char* message = code < EXIT_MESSAGE_COUNT ? exit_messages[code] : nullptr;
    if (!message) return;
    char line[LINE_CAP + 64];   // text may be a whole formatted line
    if (text) rt_format(line, sizeof line, "%s: %s\n", text, message);
    else rt_format(line, sizeof line, "%s\n", message);
    rt_out(line);
}

// Output that went nowhere (the rest of the listing lost on a full disk) is no run that
// went well: "<name>: write error: <reason>" on standard error, and exit code 3.
uint16_t report_lost_output() {
    char line[LINE_CAP];
    program_name_from_path(startup_program_path(), line, sizeof line);
    rt_strlcat(line, ": write error", sizeof line);
    rt_perror(line);
    return EXIT_WRITE_ERROR;
}

void release_target_specs() {
    for (unsigned i = 0; i < target_spec_count; ++i) rt_free(target_specs[i]);
    target_spec_count = 0;
}

}  // namespace

void note_failed_search(void) { search_failed = 1; }

void exit_program(uint16_t code, const char* text) {
    if (code == EXIT_NORMAL) {
        if (settings.color) console_restore();
        rt_out_flush();
        if (rt_out_lost()) code = report_lost_output();
        else if (search_failed) code = EXIT_BAD_PATH;
    } else {
        print_exit_message(code, text);
    }
    release_target_specs();
    rt_exit(code);
}
