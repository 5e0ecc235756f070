// Sizes and limits that differ between the host build and the DOS build.
// This is the one place of the core where the build is selected.
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef ZAVL_DOS
typedef uint32_t file_size_t;            // DOS reports 32-bit file sizes
enum { PATH_CAP = 260 };                 // DOS path texts, terminator included
enum { LONG_NAME_CAP = 260 };            // long name field of the find-data record
enum { SWITCH_SLASH = 1 };               // '/' also starts a switch cluster
enum { TARGET_SPEC_LIMIT = 20 };         // room of the target specification table
enum { SORT_RUN_SLOTS = 2 };             // sorted runs merged at once: pairs only (code size)
enum { SORT_KEYS_IN_LINE = 0 };          // the common sort keys get no code of their own
enum { CELLS_ARE_BYTES = 1 };            // a screen cell shows one byte as its code page glyph
#else
typedef uint64_t file_size_t;            // the whole size of a host file
enum { PATH_CAP = 4096 };                // host path texts, terminator included
enum { LONG_NAME_CAP = 1024 };           // a 255-byte host name, escaped, fits
enum { SWITCH_SLASH = 0 };               // '/' starts absolute paths on the host
enum { TARGET_SPEC_LIMIT = 0 };          // 0: no limit, the shell expands wildcards
enum { SORT_RUN_SLOTS = 64 };            // long sorted runs merged at once (a power of two)
enum { SORT_KEYS_IN_LINE = 1 };          // the common sort keys compared in line
enum { CELLS_ARE_BYTES = 0 };            // cells hold UTF-8 characters (next_cell_char decides)
#endif

// The shared work line holds one formatted line: a path and its decoration.
enum { LINE_CAP = PATH_CAP + 256 };
