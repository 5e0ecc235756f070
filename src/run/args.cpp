// Parsing of argument strings: the environment variable, '!' lines of the configuration
// file and the command line share one parser.
#include "run/args.h"

#include "rt/rt.h"
#include "run/program.h"
#include "run/run_values.h"

namespace {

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

void parse_environment(const char* program_path) {
    char name[PATH_CAP];
    env_name_from_path(program_path, name, sizeof name);
    const char* value = rt_getenv(name);
    if (value) parse_args(value);
}
