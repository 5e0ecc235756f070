/*
 * Applies the "--" words in two passes over the same arguments. front_door_check must come first:
 * it ends the program on an unknown word or on one marked before_run, so front_door_parse can skip
 * those without a message. The second pass acts on the remaining words and sends the other
 * arguments on to the shared argument parser.
 */
#include "app/front_door_host.h"

#include <cstring>
#include <string>

#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "run/args.h"
#include "run/exit.h"
#include "run/program.h"
#include "run/run_values.h"
#include "run/version.h"
#include "settings/settings.h"

namespace {

const char end_of_switches[] = "--";

// Drops the folders and the last extension of the start-up path: "/opt/zavl.exe" gives "zavl".
std::string own_name() {
    char name[PATH_CAP];
    program_name_from_path(startup_program_path(), name, sizeof name);
    return name;
}

void ask_for_help() { settings.help_screen = 1; }

void show_version() {
    rt_out((own_name() + " " ZAVL_VERSION "\n").c_str());
    rt_exit(EXIT_NORMAL);
}

struct long_word {
    const char* word;
    void (*act)();     // what the word does
    bool before_run;   // it acts (and ends the program) before the run starts
};
const long_word long_words[] = {
    {"--help", ask_for_help, false},
    {"--version", show_version, true},
};

const long_word* find_word(const char* argument) {
    for (const long_word& word : long_words) {
        if (std::strcmp(word.word, argument) == 0) return &word;
    }
    return nullptr;
}

bool is_long_word(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

[[noreturn]] void refuse(const char* argument) {
    std::string word;
    escape_name(argument, word);
    std::string name = own_name();
    rt_err_line((name + ": unknown option '" + word + "' (try " + name + " --help)").c_str());
    rt_exit(EXIT_BAD_PATH);
}

}  // namespace

// Every word is known before any acts, so "--version --bogus" is refused too.
void front_door_check(int argc, char** argv) {
    // Stops at the "--" or at argc, so the second loop covers just the arguments already checked.
    int end = 1;
    for (; end < argc && std::strcmp(argv[end], end_of_switches) != 0; ++end) {
        if (is_long_word(argv[end]) && !find_word(argv[end])) refuse(argv[end]);
    }
    for (int i = 1; i < end; ++i) {
        const long_word* word = is_long_word(argv[i]) ? find_word(argv[i]) : nullptr;
        if (word && word->before_run) word->act();
    }
}

void front_door_parse(int argc, char** argv) {
    std::string token;
    bool switches = true;
    for (int i = 1; i < argc; ++i) {
        // After "--" this test is off: in "-- --help" the second word becomes a file
        // specification.
        if (switches && is_long_word(argv[i])) {
            if (std::strcmp(argv[i], end_of_switches) == 0) switches = false;
            else if (const long_word* word = find_word(argv[i]); word && !word->before_run) word->act();
            continue;
        }
        token.clear();
        escape_name(argv[i], token);
        // The token is passed on whole, so a name with a space such as "my file" stays one
        // specification.
        if (switches) parse_argument(token.c_str());
        else add_target_spec(token.c_str());
    }
}
