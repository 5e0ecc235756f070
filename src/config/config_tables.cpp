// The tables of the configuration file: the lines of settings a new file receives (their
// keys are those a file may set), and its built-in colours.
#include "settings/settings.h"
#include "config/config.h"

// The settings part of the default file, line by line. The order of the keys decides
// which field a wildcard key hits first: col* sets color. The two lines without a
// semicolon hold no '=' either, so the reader passes over them.
const config_line config_lines[] = {
    {nullptr,        nullptr,                "; Default configuration file for ZAVL32.EXE"},
    {nullptr,        nullptr,                "; This file was generated automatically by ZAVL, "},
    {nullptr,        nullptr,                "; but it will not be over-written.  "},
    {nullptr,        nullptr,                "; Edit this file as you desire to re-configure ZAVL."},
    {nullptr,        nullptr,                "; "},
    {nullptr,        nullptr,                "; Lines beginning with semicolons, and blank lines, are ignored"},
    {nullptr,        nullptr,                ""},
    {"ucase",        &settings.ucase,        "     ; use upper-case for all names"},
    {"sort",         &settings.sort,         "      ; 0=ext, 1=name, 2=size, 3=date/time, 4=none"},
    {"reverse",      &settings.reverse,      "   ; reverse normal sort order"},
    {"clear",        &settings.clear,        "     ; clear screen before display"},
    {"pause",        &settings.pause,        "     ; pause on full screen"},
    {"format",       &settings.format,       "    ; output columns, 0=1, 1=2, 2=4, 3=6, 5=3"},
    {"minimize",     &settings.minimize,     "  ; minimize header/footer"},
    {"show_all",     &settings.show_all,     "  ; show S/H/R files"},
    {"dir_first",    &settings.dir_first,    " ; list directories only"},
    {"exec_only",    &settings.exec_only,    " ; show executables only (exe,com,bat,btm)"},
    {"horz",         &settings.horz,         "      ; list files horizontally"},
    {"low_ascii",    &settings.low_ascii,    ""},
    {"color",        &settings.color,        ""},
    {"showSHRfiles", &settings.showSHRfiles, "  ; use diff attrib for S/H/R files"},
    {"ega_keep",     &settings.ega_keep,     "  ; switch to 50-line mode"},
    {"fdate_option", &settings.fdate_option, "  ; 0=LastWriteTime (default), 1=LastAccessTime, 2=CreationTime"},
    {nullptr,        nullptr,                ""},
    {nullptr,        nullptr,                "global display colors."},
    {nullptr,        nullptr,                "All colors can be decimal or hex (preceded by 0x)"},
    {"colorlogo",    &settings.colorlogo,    ""},
    {"colornhead",   &settings.colornhead,   ""},
    {"colorxhead",   &settings.colorxhead,   ""},
    {"colorframe",   &settings.colorframe,   ""},
    {"colorattr",    &settings.colorattr,    ""},
    {"colorsize",    &settings.colorsize,    ""},
    {"colordate",    &settings.colordate,    ""},
    {"colortime",    &settings.colortime,    ""},
    {"colordir",     &settings.colordir,     ""},
    {"colorSHR",     &settings.colorSHR,     ""},
    {"colordefalt",  &settings.colordefalt,  ""},
    {nullptr,        nullptr,                ""},
    {nullptr,        nullptr,                "; assign colors to file extensions."},
    {nullptr,        nullptr,                "; You can add your extensions here, limited to 200 extentions"},
    {nullptr,        nullptr,                "; Wildcards are supported!!"},
};

const unsigned config_line_count = sizeof config_lines / sizeof config_lines[0];

const ext_color default_ext_colors[] = {
    {2, ".1ST"},    // green
    {14, ".ARC"},   // yellow
    {3, ".ASM"},    // cyan
    {3, ".BAS"},    // cyan
    {4, ".BAT"},    // red
    {3, ".C"},      // cyan
    {12, ".COM"},   // light red
    {3, ".CPP"},    // cyan
    {2, ".DOC"},    // green
    {12, ".EXE"},   // light red
    {13, ".H"},     // light magenta
    {13, ".HEX"},   // light magenta
    {3, ".HPP"},    // cyan
    {13, ".INC"},   // light magenta
    {13, ".LIB"},   // light magenta
    {10, ".LST"},   // light green
    {5, ".MAP"},    // magenta
    {2, ".ME"},     // green
    {2, ".NOW"},    // green
    {13, ".OBJ"},   // light magenta
    {3, ".PAS"},    // cyan
    {2, ".TXT"},    // green
    {0, ""},        // end of the table
};

const uint8_t default_tree_colors[TREE_COLOR_LIMIT] = {
    3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6,
};
