/*
 * Puts the program's name, taken from its start-up path, in front of a text and passes the line on
 * as an error report.
 */
#include "app/messages.h"

#include "rt/build_types.h"
#include "rt/rt.h"
#include "run/exit.h"
#include "run/program.h"
#include "show/reports.h"

namespace {

enum { REPORT_CAP = 2 * LINE_CAP };   // the program's name and a whole path

// The caller's line must hold REPORT_CAP bytes, because that constant bounds the formatted text.
void named(const char* text, char* line) {
    char name[PATH_CAP];
    program_name_from_path(startup_program_path(), name, sizeof name);
    rt_format(line, REPORT_CAP, "%s: %s", name, text);
}

}  // namespace

void report_failure(const char* text) {
    char line[REPORT_CAP];
    named(text, line);
    rt_perror(line);
}

void report_unread_folder(const char* folder) {
    char line[REPORT_CAP];
    named(folder, line);
    put_report(line);
    note_failed_search();
}
