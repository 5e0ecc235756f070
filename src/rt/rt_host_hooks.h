// Test hooks of the host run-time: failing allocations, captured output, trapped exits.
#pragma once
#include <stddef.h>

typedef void (*rt_sink)(const char* bytes, size_t n);

// After `successes` more allocations, every allocation fails; a negative count never fails.
void rt_heap_fail_after(long successes);
// Standard output and standard error go to these sinks instead (null: the real streams).
void rt_set_out_sink(rt_sink sink);
void rt_set_err_sink(rt_sink sink);
// rt_exit calls the trap with the code instead of ending the process (the trap must not
// return, a test throws from it); null restores the real exit.
void rt_set_exit_trap(void (*trap)(int code));
// Standard output is a terminal: control bytes of names are shown, not sent (see name_escape_host.h).
void rt_set_out_is_terminal(bool terminal);
// What rt_err_on_screen answers (at first yes, as for a console).
void rt_set_err_on_screen(bool on_screen);
// Bytes handed to rt_out and rt_out_bytes so far: the terminal console, which writes
// through them too, learns from it whether other text moved the terminal's cursor.
unsigned long long rt_out_byte_count(void);
// rt_out_bytes of bytes that are already fit to be shown on the terminal as they are (the
// terminal console's own escape sequences and cells, whose texts it made visible): they
// are counted and buffered without being looked through for names' bytes again.
void rt_out_shown_bytes(const char* bytes, size_t n);
// Called once when a write to standard output fails (the error noted for rt_perror); from
// then on standard output takes everything and writes nothing. The handler ends the run.
void rt_set_out_failure_handler(void (*handler)(void));
// Whether standard output wants rt_check_out_reader during long scans: anything but a
// terminal (a pipe may lose its reader, a file or device may be full).
bool rt_out_needs_watching(void);
// For standard output during a long scan: hands over what is buffered, so that a full disk
// fails now and not after the scan, and when a pipe's reader has gone, ends as a failed
// write does.
void rt_check_out_reader(void);
// Runs hook once, just before the next bytes go to standard output, and forgets it (the
// status line of a long scan erases itself there); null: none.
void rt_set_out_hook(void (*hook)(void));
// text and a line end on standard error, shown like the text of rt_perror.
void rt_err_line(const char* text);
