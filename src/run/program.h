// The program's own name: the path it was started by, which the start-up of each build
// gives, and the names made of it.
#pragma once

// The program's own path as the system passes it (DOS: after the environment block;
// host: the name it was started by).
const char* startup_program_path(void);
// The name the program calls itself by: the name it was started by, after the last
// backslash or slash, cut at the last dot (C:\UTIL\ZAVL.EXE is ZAVL; a link called ls is ls).
void        program_name_from_path(const char* program_path, char* name, unsigned cap);
// The environment variable named after the program: that name in upper case.
void        env_name_from_path(const char* program_path, char* name, unsigned cap);
