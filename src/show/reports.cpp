/*
 * Routes a failed call's message to standard error or to the paged colour output.
 */
#include "show/reports.h"

#include "settings/settings.h"
#include "console/console.h"
#include "rt/build_types.h"
#include "rt/rt.h"
#include "show/output.h"

void put_report(const char* text) {
    if (!settings.color || !rt_err_on_screen()) {
        rt_perror(text);
        return;
    }
    char line[LINE_CAP];
    rt_format(line, sizeof line, "%s: %s", text, rt_error_text());
    put_text(static_cast<uint8_t>(start_attribute), line);
    // Counts toward the page, so it may wait for a key, and Escape ends the run.
    put_newline();
}
