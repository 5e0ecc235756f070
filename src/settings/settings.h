// The one record of user-adjustable choices: eleven colour attributes, then the switches.
// Fields with a configuration key carry the key's name.
#pragma once
#include <stdint.h>

struct settings_record {
    uint8_t colorlogo;           // title line
    uint8_t colornhead;          // header and footer text, prompt, summary headings
    uint8_t colorxhead;          // header and footer values, tree totals
    uint8_t colorframe;          // frame lines and column separators
    uint8_t colorattr;           // attribute column of the one-column layout
    uint8_t colorsize;           // size column; CD-ROM line of the drive summary
    uint8_t colordate;           // date column; SUBST lines
    uint8_t colortime;           // time column; JOIN line
    uint8_t colordir;            // directory names; network-drive lines
    uint8_t colorSHR;            // system, hidden and read-only names with showSHRfiles
    uint8_t colordefalt;         // names of no known extension, help, messages, local drives
    uint8_t ucase;               // 1: short names as DOS returns them (upper case)
    uint8_t sort;                // 0 extension, 1 name, 2 size, 3 date/time, 4 none
    uint8_t reverse;             // reverse the sort order
    uint8_t clear;               // clear the screen before the output
    uint8_t pause;               // stop with a prompt at every full screen
    uint8_t format;              // columns: 0 one, 1 two, 2 four, 3 six, 5 three, 4 none
    uint8_t minimize;            // shortened title, header and footer
    uint8_t list_mode;           // 0 listing, 1 directory tree, 2 files only
    uint8_t show_all;            // include hidden and system entries
    uint8_t dir_first;           // directories before files
    uint8_t exec_only;           // list executables only
    uint8_t help_screen;         // show the help screen
    uint8_t info_screen;         // show the information screen
    uint8_t horz;                // multi-column listings run across rows
    uint8_t low_ascii;           // plain ASCII frames; forces plain output
    uint8_t batch_mode;          // one bare name per line
    uint8_t by_extension;        // the old layout grouped by extension
    uint8_t color;               // 1 colour through the console, 0 plain standard output
    uint8_t showSHRfiles;        // system, hidden and read-only names in colorSHR
    uint8_t ega_keep;            // 43 lines on EGA, 50 on VGA, kept at exit
    uint8_t drive_summary;       // show the drive summary
    uint8_t fdate_option;        // long names show 0 last write, 1 last access, 2 creation
    uint8_t long_names_enabled;  // use long file names where DOS offers them
};

extern settings_record settings;

// The built-in defaults, for tests and for starting a run afresh.
extern const settings_record default_settings;
