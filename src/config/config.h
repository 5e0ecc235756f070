// The configuration file zavl.ini: extension colours, tree level colours, settings.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"
#include "settings/color_tables.h"

enum { CONFIG_LINE_CAP = 200 };    // a file line is handled in pieces of 199 characters

// One line of the default file. A line with a key is written "key=value" and its text,
// and its key is what a key line of a file is matched against; a line without a key is
// its text alone.
struct config_line {
    const char* key;     // the key as written in the file, "showSHRfiles"; null: text only
    uint8_t*    field;   // the settings field the key sets and the writer writes
    const char* text;    // written after the value, or the whole line; no line end
};

// The settings part of the default file, in the order of the file, which is also the
// order a wildcard key line tries the keys in. On DOS this table and the built-in colours
// lie in room that the heap takes over once the configuration is read (zavl_dos.ld).
extern const config_line config_lines[];
extern const unsigned    config_line_count;
// What a newly written file holds: 22 extension colours ended by an empty pattern,
// and 20 tree level colours.
extern const ext_color default_ext_colors[];
extern const uint8_t   default_tree_colors[TREE_COLOR_LIMIT];

// The configuration file beside the program (startup_ini_path fills it); empty when the
// program has no such place.
extern char program_ini_path[PATH_CAP];

// Reads .\zavl.ini, else the file beside the program; writes the default file first when
// neither can be read.
void read_config(void);
// Reads and applies one file; 0 when it was opened, else the run-time error number.
int  read_config_file(const char* path);
// Lines prepared by the reader: line end, comment and trailing blanks removed, not empty.
// A key line's text is split at its '=' while it is applied and given back unchanged.
void apply_key_line(char* line);
void apply_ext_line(const char* line);
void apply_tree_line(const char* line);
// Creates the default file at path, never over an existing one; 0 when it was written,
// else the run-time error number.
int  write_default_config(const char* path);
