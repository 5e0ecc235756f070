// The driver: console start-up, the settings from their sources in a fixed order, the
// check of the specifications, the run's records, and then exactly one action.
#include "app/driver.h"

#include "app/groups.h"
#include "app/startup.h"
#include "config/config.h"
#include "console/console.h"
#include "drives/drives.h"
#include "rt/rt.h"
#include "run/args.h"
#include "run/exit.h"
#include "run/program.h"
#include "run/run_values.h"
#include "scan/dos_services.h"
#include "scan/file_list.h"
#include "scan/qualified_files.h"
#include "scan/specs.h"
#include "settings/settings.h"
#include "show/output.h"
#include "tree/tree_node.h"
#include "tree/tree_show.h"

namespace {

template <typename T>
T* allocate_cleared() {
    T* record = static_cast<T*>(rt_alloc(sizeof(T)));
    if (!record) exit_program(EXIT_NO_MEMORY, nullptr);
    rt_memset(record, 0, sizeof(T));
    return record;
}

// The records the driver makes for the run, given back at every end of the run (an exit
// handler: exit_program ends through rt_exit). The file list registers its own.
void release_records() {
    forget_qualified_files();
    rt_free(list_sentinel);
    list_sentinel = nullptr;
    rt_free(tree_sentinel);
    tree_sentinel = nullptr;
}

void make_sentinels() {
    list_sentinel = allocate_cleared<file_entry>();
    tree_sentinel = allocate_cleared<tree_node>();
}

void run_listing() {
    default_spec();
    sort_specs();
    list_specs();
}

void run_action() {
    if (settings.help_screen) print_lines(help_lines);
    else if (settings.info_screen) print_lines(info_lines);
    else if (settings.drive_summary) drive_summary_screen();
    else run_listing();
}

}  // namespace

void check_specs(void) {
    char work[PATH_CAP];
    forget_qualified_files();
    expect_qualified_files(target_spec_count);
    for (unsigned i = 0; i < target_spec_count; ++i) {
        rt_strlcpy(work, target_specs[i], sizeof work);
        uint8_t result = qualify_spec(work, settings.long_names_enabled);
        replace_target_spec(i, work);
        if (result == QUALIFIED_FILE) keep_qualified_file(target_specs[i]);
        if (result == QUALIFY_FAILED) {
            char text[LINE_CAP];
            rt_format(text, sizeof text, "path %s", target_specs[i]);
            exit_program(EXIT_BAD_PATH, text);
        }
    }
}

void default_spec(void) {
    if (target_spec_count) return;
    char work[PATH_CAP];
    rt_strlcpy(work, ".\\*.*", sizeof work);
    uint8_t result = qualify_spec(work, settings.long_names_enabled);
    if (result == QUALIFY_FAILED) exit_program(EXIT_BAD_PATH, work);
    add_target_spec(work);
}

void print_lines(const char* const* lines) {
    for (; *lines; ++lines) put_formatted(settings.colordefalt, "%s\n", *lines);
}

void run_driver(void) {
    rt_atexit(release_records);
    os_version = dos_version();
    console_note_attribute();
    console_init();
    startup_ini_path(program_ini_path);
    parse_environment(startup_program_path());
    read_config();
    startup_parse_command_line();
    finish_settings();
    check_specs();
    make_sentinels();
    show_title();
    run_action();
    exit_program(EXIT_NORMAL, nullptr);
}
