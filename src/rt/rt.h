// The C run-time surface of the core: formatting into bounded buffers, strings,
// heap, text files, environment, error reports, standard output and exit.
// The host implements the bound parts over the C library, the DOS build over INT 21h;
// formatting and the string functions are the core's own (format.cpp, text.cpp).
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

// ---- memory and strings (text.cpp; the first ones text_host.cpp and text_dos.cpp) ----
void*  rt_memcpy(void* dst, const void* src, size_t n);
void*  rt_memmove(void* dst, const void* src, size_t n);
void*  rt_memset(void* dst, int value, size_t n);
int    rt_memcmp(const void* a, const void* b, size_t n);
size_t rt_strlen(const char* s);
int    rt_strcmp(const char* a, const char* b);            // unsigned byte order
int    rt_strncmp(const char* a, const char* b, size_t n);
char*  rt_strchr(const char* s, int c);
char*  rt_strrchr(const char* s, int c);
// Copies src into dst of cap bytes, always terminated; returns the length of src.
size_t rt_strlcpy(char* dst, const char* src, size_t cap);
// Appends src to dst of cap bytes, always terminated; returns the length it tried to make.
size_t rt_strlcat(char* dst, const char* src, size_t cap);
inline int rt_tolower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }   // A-Z only
inline int rt_toupper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }   // a-z only
// Byte order of two texts after folding A-Z to lower case (-1, 0 or 1); of two texts equal
// so far, the one that ends first is less. A text ends at its terminator or after its
// length, whichever comes first.
int    rt_compare_folded_spans(const char* a, size_t a_length, const char* b, size_t b_length);
inline int rt_compare_folded(const char* a, const char* b) {
    return rt_compare_folded_spans(a, SIZE_MAX, b, SIZE_MAX);
}
// Reads a number like the C library's strtoul: blanks skipped, optional sign,
// base 0 means 0x hexadecimal, leading 0 octal, else decimal; saturates on overflow.
unsigned long rt_strtoul(const char* s, const char** end, int base);

// Asks for the memory at p ahead of its use, where the processor can (a hint only: it
// never faults, and null is fine). Walks of long linked lists use it for the next record.
inline void rt_prefetch(const void* p) { __builtin_prefetch(p); }

// ---- formatting into a bounded buffer (format.cpp) ----
// The printf subset the program uses: %s %c %d %u %lu %X %% with flags '-' and '0',
// a width given as digits or '*'. The result is always terminated and cut to fit.
// String widths count display columns (rt_text_columns). Returns the bytes written.
int rt_format(char* buf, size_t cap, const char* fmt, ...);
int rt_vformat(char* buf, size_t cap, const char* fmt, va_list args);

// ---- bound by the platform ----
// Display columns that the first nbytes of s take on the screen (DOS: nbytes).
size_t rt_text_columns(const char* s, size_t nbytes);

// Heap; a failed allocation returns null (callers end with "Out of memory").
void* rt_alloc(size_t bytes);
void  rt_free(void* block);

// Text files in DOS text mode: CR LF on disk is a line end in memory.
struct rt_file;
rt_file* rt_open_read(const char* path);      // a regular file only; null on failure, see rt_errno
rt_file* rt_open_create(const char* path);    // creates a new file, never an existing one; null on failure
// Reads one line of at most cap - 1 bytes, its line feed included when it fits,
// like fgets. Returns 0 at the end of the file. On the host, control bytes other than
// the tab and the line end arrive escaped like names (see name_escape_host.h).
int  rt_read_line(rt_file* file, char* buf, size_t cap);
void rt_write_text(rt_file* file, const char* text);   // LF written as CR LF
// Closes the file; returns 0, or the error number when a write or the close failed
// (then also what rt_errno and rt_perror report).
int  rt_close(rt_file* file);
int  rt_errno(void);                          // error number of the last failed open or close
enum { RT_NO_SUCH_FILE = 2 };                 // the error number of "no such file" on every build
int  rt_remove(const char* path);             // deletes a file; 0 or the error number
// Makes every missing folder on the way to path (DOS: nothing; the folder exists); 0, or
// the error number of the folder that could not be made (also what rt_perror reports).
int  rt_make_parent_folders(const char* path);

// Null when the variable is not set. On the host the value ends at its first carriage
// return, as every text the parser reads does, and its other control bytes travel
// escaped like names.
const char* rt_getenv(const char* name);

// "text: description of the last error" on standard error, as perror does. The last
// error is that of the latest failed open or noted call.
void rt_perror(const char* text);
// The description of the last error that rt_perror writes after its text.
const char* rt_error_text(void);
// Notes the error of a failed platform call for rt_perror (host: an errno value; DOS: a
// DOS error code). The file services note a search that could not start.
void rt_note_error(int error);
// Notes that a path outgrew its buffer ("File name too long"), for rt_perror.
void rt_note_path_too_long(void);
// Whether standard error shows on the screen that the console draws on (host: it is the
// terminal that standard output is; DOS: the console).
bool rt_err_on_screen(void);

// Standard output, buffered; the plain output path.
void rt_out(const char* text);
void rt_out_bytes(const char* bytes, size_t n);
void rt_out_flush(void);
// Standard output has lost bytes (DOS: a full disk took less than it was given; the host
// ends the run at its first failed write instead): nothing more is written, and the error
// is the one rt_perror describes.
bool rt_out_lost(void);

// Exit: handlers run last registered first, then standard output is flushed.
typedef void (*rt_exit_handler)(void);
int  rt_atexit(rt_exit_handler handler);
[[noreturn]] void rt_exit(int code);
