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
enum { SORT_KEY_BLOCK = 0 };             // the file list is sorted by merging the list itself:
                                         // the heap is full of entries, and the code is small
enum { STORE_BLOCK_BYTES = 0 };          // every entry and tree node its own allocation: a
                                         // block's unused room would cost entries, and
                                         // exclusions free theirs
enum { INI_MADE_HERE = 1 };              // no place beside the program: .\zavl.ini is written
enum { PROMPT_ERASED_ON_ESCAPE = 0 };    // Escape leaves the pause prompt on the screen
enum { CELLS_ARE_BYTES = 1 };            // a screen cell shows one byte as its code page glyph
#else
typedef uint64_t file_size_t;            // the whole size of a host file
enum { PATH_CAP = 4096 };                // host path texts, terminator included
enum { LONG_NAME_CAP = 1024 };           // a 255-byte host name, escaped, fits
enum { SWITCH_SLASH = 0 };               // '/' starts absolute paths on the host
enum { TARGET_SPEC_LIMIT = 0 };          // 0: no limit, the shell expands wildcards
enum { SORT_KEY_BLOCK = 4096 };          // the file list is sorted by packed keys in blocks
                                         // of this many entries, which stay in the cache
enum { STORE_BLOCK_BYTES = 65536 };      // entries and tree nodes cut from blocks this large,
                                         // freed whole
enum { INI_MADE_HERE = 0 };              // a current-directory zavl.ini is read, never made
enum { PROMPT_ERASED_ON_ESCAPE = 1 };    // the shell's prompt after Escape starts a clean line
enum { CELLS_ARE_BYTES = 0 };            // cells hold UTF-8 characters (next_cell_char decides)
#endif

// A formatted line: a path and its decoration.
enum { LINE_CAP = PATH_CAP + 256 };
