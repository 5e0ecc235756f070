/*
 * Cuts a program path down to its bare name, and upper-cases that for the environment variable, in
 * the caller's buffer.
 */
#include "run/program.h"

#include "rt/rt.h"

void program_name_from_path(const char* program_path, char* name, unsigned cap) {
    const char* start = program_path;
    for (const char* p = program_path; *p; ++p) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    rt_strlcpy(name, start, cap);
    char* dot = rt_strrchr(name, '.');
    // A name whose only dot comes first becomes empty.
    if (dot) *dot = 0;
}

void env_name_from_path(const char* program_path, char* name, unsigned cap) {
    program_name_from_path(program_path, name, cap);
    for (char* p = name; *p; ++p) *p = static_cast<char>(rt_toupper(*p));
}
