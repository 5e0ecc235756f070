/*
 * Ends the run and owns the texts freed on the way out. exit_program prints the message for an
 * error code or restores the console colours, frees the file list, the sentinels and the
 * specification texts, and hands the code to rt_exit, where the registered handler frees
 * number_texts. note_failed_search only sets a flag, which takes effect once a normal end is
 * reached.
 */
#include "app/exit.h"

#include "run/run_values.h"
#include "settings/settings.h"
#include "console/console.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"
#include "show/totals.h"
#include "tree/tree_node.h"

char* number_texts[4];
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

void free_number_texts() {
    for (int i = 3; i >= 0; --i) {
        rt_free(number_texts[i]);
        number_texts[i] = nullptr;
    }
}

// A code whose entry is null, such as 3, or one past the table prints nothing. Code 2 with the
// text "path X" gives "path X: Invalid drive or path specified".
void print_exit_message(uint16_t code, const char* text) {
    const char* message = code < EXIT_MESSAGE_COUNT ? exit_messages[code] : nullptr;
    if (!message) return;
    char line[LINE_CAP + 64];   // text may be a whole formatted line
    if (text) rt_format(line, sizeof line, "%s: %s\n", text, message);
    else rt_format(line, sizeof line, "%s\n", message);
    rt_out(line);
}

}  // namespace

void make_number_texts(void) {
    for (int i = 0; i < 4; ++i) {
        number_texts[i] = static_cast<char*>(rt_alloc(NUMBER_TEXT_CAP));
        if (!number_texts[i]) exit_program(EXIT_NO_MEMORY, nullptr);
        format_ulong(0, number_texts[i]);
    }
    rt_atexit(free_number_texts);
}

void release_all(void) {
    release_file_list();
    forget_qualified_files();
    rt_free(list_sentinel);
    // Cleared because the driver's exit handler frees the same sentinels again during rt_exit.
    list_sentinel = nullptr;
    rt_free(tree_sentinel);
    tree_sentinel = nullptr;
    for (unsigned i = 0; i < target_spec_count; ++i) rt_free(target_specs[i]);
    target_spec_count = 0;
}

void note_failed_search(void) { search_failed = 1; }

void exit_program(uint16_t code, const char* text) {
    if (code == EXIT_NORMAL) {
        if (settings.color) console_restore();
        if (search_failed) code = EXIT_BAD_PATH;
    } else {
        print_exit_message(code, text);
    }
    release_all();
    rt_exit(code);
}
