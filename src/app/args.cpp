// Parsing of argument strings: the environment variable, '!' lines of the configuration
// file and the command line share one parser.
#include "app/args.h"

#include "app/exit.h"
#include "settings/settings.h"
#include "rt/rt.h"

char**   target_specs = nullptr;
unsigned target_spec_count = 0;
char     exclude_specs[EXCLUDE_LIMIT][EXCLUDE_TEXT_CAP];
unsigned exclude_spec_count = 0;
char     batch_before[BATCH_TEXT_CAP];
char     batch_after[BATCH_TEXT_CAP];

namespace {

unsigned target_spec_room = 0;   // slots allocated in target_specs

bool ends_text(char c) { return c == 0 || c == '\r'; }

bool starts_switches(char c) { return c == '-' || (SWITCH_SLASH && c == '/'); }

// Keeps the extension of an exclusion token: its last dot and what follows, at most
// four characters; anything else is dropped without a message.
void add_exclusion(const char* token) {
    const char* dot = rt_strrchr(token, '.');
    if (!dot || rt_strlen(dot) > 4) return;
    if (exclude_spec_count >= EXCLUDE_LIMIT) return;
    rt_strlcpy(exclude_specs[exclude_spec_count++], dot, EXCLUDE_TEXT_CAP);
}

void grow_target_specs() {
    unsigned room = target_spec_room ? target_spec_room * 2 : 32;
    char** table = static_cast<char**>(rt_alloc(room * sizeof(char*)));
    if (!table) exit_program(EXIT_NO_MEMORY, nullptr);
    for (unsigned i = 0; i < target_spec_count; ++i) table[i] = target_specs[i];
    rt_free(target_specs);
    target_specs = table;
    target_spec_room = room;
}

char* copy_text(const char* text) {
    size_t n = rt_strlen(text) + 1;
    char* copy = static_cast<char*>(rt_alloc(n));
    if (!copy) exit_program(EXIT_NO_MEMORY, nullptr);
    rt_memcpy(copy, text, n);
    return copy;
}

// A switch cluster from the character after the dash; returns where it stopped.
const char* parse_cluster(const char* p) {
    if (*p == ' ') return p;
    while (!ends_text(*p)) {
        p += apply_switch(p);
        if (*p == ' ') break;
    }
    return p;
}

// One token at p, by the case its first character selects; returns where it stopped.
// A token longer than a line is cut to one.
const char* parse_item(const char* p) {
    if (starts_switches(*p)) return parse_cluster(p + 1);
    char token[LINE_CAP];
    switch (*p) {
    case '!':
        p = next_token(p + 1, token, sizeof token);
        add_exclusion(token);
        return p;
    case '[':
        return next_token(p + 1, batch_before, sizeof batch_before);
    case ']':
        return next_token(p + 1, batch_after, sizeof batch_after);
    default:
        p = next_token(p, token, sizeof token);
        add_target_spec(token);
        return p;
    }
}

}  // namespace

const char* next_token(const char* source, char* dest, unsigned cap) {
    bool quoting = false;
    unsigned used = 0;
    const char* p = source;
    for (; !ends_text(*p); ++p) {
        char c = *p;
        if (c == '"' && p[1] == '"') {
            ++p;
        } else if (c == '"') {
            quoting = !quoting;
            continue;
        } else if (c == ' ' && !quoting) {
            break;
        }
        if (used + 1 < cap) dest[used++] = c;
    }
    if (cap) dest[used] = 0;
    return p;
}

void parse_args(const char* text) {
    const char* p = text;
    while (!ends_text(*p)) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        p = parse_item(p);
    }
}

void parse_argument(const char* token) {
    char c = *token;
    if (starts_switches(c)) {
        parse_cluster(token + 1);
        return;
    }
    const char* text = (c == '!' || c == '[' || c == ']') ? token + 1 : token;
    switch (c) {
    case '!': {
        char cut[LINE_CAP];   // cut to a line, as the parser of argument strings cuts it
        rt_strlcpy(cut, text, sizeof cut);
        add_exclusion(cut);
        break;
    }
    case '[': rt_strlcpy(batch_before, text, sizeof batch_before); break;
    case ']': rt_strlcpy(batch_after, text, sizeof batch_after); break;
    default: add_target_spec(text); break;
    }
}

void add_target_spec(const char* text) {
    if (TARGET_SPEC_LIMIT != 0 && target_spec_count >= unsigned{TARGET_SPEC_LIMIT}) return;
    if (target_spec_count == target_spec_room) grow_target_specs();
    target_specs[target_spec_count++] = copy_text(text);
}

void replace_target_spec(unsigned i, const char* text) {
    char* copy = copy_text(text);
    rt_free(target_specs[i]);
    target_specs[i] = copy;
}

void remove_target_spec(unsigned i) {
    rt_free(target_specs[i]);
    for (unsigned j = i + 1; j < target_spec_count; ++j) target_specs[j - 1] = target_specs[j];
    --target_spec_count;
}

void program_name_from_path(const char* program_path, char* name, unsigned cap) {
    const char* start = program_path;
    for (const char* p = program_path; *p; ++p) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    rt_strlcpy(name, start, cap);
    char* dot = rt_strrchr(name, '.');
    if (dot) *dot = 0;
}

void env_name_from_path(const char* program_path, char* name, unsigned cap) {
    program_name_from_path(program_path, name, cap);
    for (char* p = name; *p; ++p) *p = static_cast<char>(rt_toupper(*p));
}

void parse_environment(const char* program_path) {
    char name[PATH_CAP];
    env_name_from_path(program_path, name, sizeof name);
    const char* value = rt_getenv(name);
    if (value) parse_args(value);
}
