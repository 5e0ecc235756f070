// The parts of the host terminal writer: drawing (terminal_host.cpp), keys and the
// cursor report (keyboard_host.cpp), and the terminal state that every way out of the
// program puts back (terminal_state_host.cpp).
#pragma once
#include <stdint.h>

// ---- terminal_state_host.cpp ----

// What the program has changed on the terminal, so that exits and signals undo exactly
// that: auto-wrap, the cursor's visibility, the colours, the input mode.
void terminal_note_wrap_off(bool off);
void terminal_note_cursor_hidden(bool hidden);
void terminal_note_colours(bool set);
// A step that every restoring of the terminal from a signal takes first; it must be
// async-signal-safe. The status line of a long scan erases itself there, so a run cut
// short by Ctrl-C leaves no line behind (scan/status_line_host.h).
void terminal_set_erase_step(void (*step)(void));
// Installs the handlers of Ctrl-C, Ctrl-\, termination, hang-up, suspension and window
// size changes (once).
void terminal_install_signal_handlers(void);
// How many times the window's size has changed (SIGWINCH) since the handlers came.
unsigned terminal_resize_count(void);
// How many times the program was resumed after a suspension (SIGCONT).
unsigned terminal_continue_count(void);
// Whether the program's process group is the terminal's foreground group, or fd is no
// controlling terminal of the program, where no job stops: a job started in the background
// with & is not, and a change of the input mode or a read would stop it (SIGTTOU, SIGTTIN)
// until it is brought to the foreground.
bool terminal_in_foreground(int fd);
// No echo on fd for the rest of the run, so typed-ahead keys do not land on the drawing;
// nothing in a background job, which would stop for it before drawing anything.
void terminal_quiet_input(int fd);
// Raw input on fd (no line editing, no echo; Ctrl-C still interrupts), and back.
void terminal_enter_raw(int fd);
void terminal_leave_raw(void);
// The input mode as found at start.
void terminal_restore_input(void);

// ---- keyboard_host.cpp ----

// The terminal that gives keys: standard input when it is one, else /dev/tty; -1 none.
int terminal_key_fd(void);
// Asks the terminal on standard output where its cursor stands (0-based). False when it
// does not answer in time, or at once in a background job, which may not read the answer;
// keys typed meanwhile are kept for terminal_read_key.
bool terminal_query_cursor(unsigned* col, unsigned* row);
// One key as a PC key code; typed-ahead keys first. With no terminal: Enter, at once.
// KEY_RESUMED when the program was suspended and resumed while it waited.
uint16_t terminal_read_key(void);
// At exit, before the input mode is put back: a cursor report that did not come in time
// may still be on its way over a slow link; it is awaited for a bounded time and taken
// out of the input, so that the shell never reads it.
void terminal_drain_late_report(void);
