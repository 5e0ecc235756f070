#include "app/messages.h"

#include "app/args.h"
#include "app/startup.h"
#include "rt/rt.h"

void report_failure(const char* text) {
    char name[PATH_CAP];
    program_name_from_path(startup_program_path(), name, sizeof name);
    char line[2 * LINE_CAP];   // text may be a whole path and more
    rt_format(line, sizeof line, "%s: %s", name, text);
    rt_perror(line);
}
