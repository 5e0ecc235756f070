// The one record of user-adjustable choices: eleven colour attributes, then the switches.
// Fields with a configuration key carry the key's name.
#pragma once
#include <stdint.h>

// Values of sort: the key a listing is ordered by (-e -n -s -t -z).
enum : uint8_t {
    SORT_EXTENSION = 0,
    SORT_NAME = 1,
    SORT_SIZE = 2,        // the tree: by the disk space below each directory
    SORT_DATE = 3,        // date, then time
    SORT_NONE = 4,        // the order of the searches
};

// Values of format: the listing's columns (-1 -2 -4 -6 -3). The numbers are those of the
// configuration file, so three columns came last.
enum : uint8_t {
    FORMAT_ONE_COLUMN = 0,
    FORMAT_TWO_COLUMNS = 1,
    FORMAT_FOUR_COLUMNS = 2,
    FORMAT_SIX_COLUMNS = 3,
    FORMAT_NO_COLUMNS = 4,    // no listing columns: what the tree uses
    FORMAT_THREE_COLUMNS = 5,
};

// Values of list_mode (-d -f).
enum : uint8_t {
    LIST_ALL = 0,          // the listing: files and directories
    LIST_TREE = 1,         // the directory tree
    LIST_FILES_ONLY = 2,   // the listing without directories
};

// Values of fdate_option (-oN): the stamp that long names show.
enum : uint8_t {
    DATE_LAST_WRITE = 0,
    DATE_LAST_ACCESS = 1,
    DATE_CREATION = 2,
};

// The attribute masks of the directory searches that show_all chooses (find_attr_mask):
// DOS finds an entry when each of its hidden, system and directory bits is in the mask.
enum : uint8_t {
    SEARCH_ALL_ENTRIES = 0xF7,       // show_all: every entry but the volume label
    SEARCH_VISIBLE_ENTRIES = 0x10,   // files neither hidden nor system, and directories
};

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
    uint8_t sort;                // SORT_*
    uint8_t reverse;             // reverse the sort order
    uint8_t clear;               // clear the screen before the output
    uint8_t pause;               // stop with a prompt at every full screen
    uint8_t format;              // FORMAT_*
    uint8_t minimize;            // shortened title, header and footer
    uint8_t list_mode;           // LIST_*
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
    uint8_t fdate_option;        // DATE_*: the stamp long names show
    uint8_t long_names_enabled;  // use long file names where DOS offers them
};

extern settings_record settings;

// The built-in defaults, for tests and for starting a run afresh.
extern const settings_record default_settings;
