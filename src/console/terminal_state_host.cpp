// The terminal state that the program changes and always puts back: auto-wrap, cursor
// visibility, colours and the input mode (no echo while the program draws, raw while it
// reads a key). A signal sent to end the program (Ctrl-C, Ctrl-\, SIGTERM, SIGHUP, and every
// other whose default action ends it: an alarm, a CPU limit, a user signal) first restores
// the terminal with async-signal-safe calls only, then ends the program the way the signal
// would have; Ctrl-Z restores it for the shell and takes the program's state up again on
// resumption.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "console/terminal_host.h"

// A terminal that is not the program's controlling terminal (tcgetpgrp fails) has no jobs
// and never stops the program. Async-signal-safe: the handlers ask it.
bool terminal_in_foreground(int fd) {
    pid_t group = tcgetpgrp(fd);
    return group < 0 || group == getpgrp();
}

namespace {

volatile sig_atomic_t wrap_off = 0;        // auto-wrap is off
volatile sig_atomic_t cursor_hidden = 0;   // the cursor is hidden
volatile sig_atomic_t colours_set = 0;     // colours other than the terminal's own are in force
enum input_mode : sig_atomic_t {
    INPUT_AS_FOUND = 0,   // the terminal's own input mode
    INPUT_QUIET = 1,      // no echo: keys typed ahead do not land on the drawing
    INPUT_RAW = 2,        // no echo, no line editing: keys one at a time
};
volatile sig_atomic_t input_state = INPUT_AS_FOUND;
volatile sig_atomic_t resizes = 0;         // window size changes seen (SIGWINCH)
volatile sig_atomic_t continues = 0;       // resumptions after a suspension (SIGCONT)
bool quiet_run = false;                    // between key reads the input stays quiet
int input_fd = -1;                         // the terminal whose input mode is changed
termios found_mode;                        // its mode at start
termios quiet_mode;
termios raw_mode;
bool handlers_installed = false;
void (*volatile erase_step)(void) = nullptr;   // terminal_set_erase_step

const int ending_signals[] = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};

void append(char* buffer, size_t* used, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(buffer + *used, text, n);
    *used += n;
}

void write_all(const char* bytes, size_t n) {
    while (n) {
        ssize_t k = write(1, bytes, n);
        if (k <= 0) return;   // a terminal that went away cannot be restored
        bytes += k;
        n -= static_cast<size_t>(k);
    }
}

// Puts the terminal back from a signal handler; the flags keep their values, so the
// state can be taken up again after a suspension. Only the foreground job sets the input
// mode: in a background job the call would stop the program (SIGTTOU), even in a handler
// that is ending it, and the mode in force is the shell's.
void restore_now(void) {
    if (erase_step) erase_step();
    char buffer[32];
    size_t used = 0;
    if (colours_set) append(buffer, &used, "\x1b[0m");
    if (wrap_off) append(buffer, &used, "\x1b[?7h");
    if (cursor_hidden) append(buffer, &used, "\x1b[?25h");
    if (used) write_all(buffer, used);
    if (input_state != INPUT_AS_FOUND && terminal_in_foreground(input_fd)) tcsetattr(input_fd, TCSANOW, &found_mode);
}

const termios* mode_of(sig_atomic_t state) {
    return state == INPUT_RAW ? &raw_mode : state == INPUT_QUIET ? &quiet_mode : &found_mode;
}

void reapply_now(void) {
    char buffer[32];
    size_t used = 0;
    if (wrap_off) append(buffer, &used, "\x1b[?7l");
    if (cursor_hidden) append(buffer, &used, "\x1b[?25l");
    if (used) write_all(buffer, used);
    if (input_state != INPUT_AS_FOUND && terminal_in_foreground(input_fd)) tcsetattr(input_fd, TCSANOW, mode_of(input_state));
}

void on_ending_signal(int signal_number) {
    restore_now();
    signal(signal_number, SIG_DFL);
    raise(signal_number);   // delivered with its default action when the handler returns
}

void on_continue(int);

void on_suspend(int) {
    restore_now();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);   // stops the program when the handler returns
}

void on_continue(int) {
    struct sigaction action {};
    action.sa_handler = on_suspend;
    sigfillset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
    reapply_now();
    continues = continues + 1;
}

void on_resize(int) { resizes = resizes + 1; }

// Installs handler for signal_number only where the signal still has its default action:
// a signal ignored when the program started stays ignored (a program started with nohup
// keeps ignoring hang-ups), and a handler of a run-time already in the process (a
// sanitizer's, a profiler's) stays in place. Every other signal waits while a handler runs:
// a shell's kill of a job sends SIGTERM and then SIGCONT, and the continue handler, run in
// the middle of the ending one, turned auto-wrap off again after it had been put back.
void install(int signal_number, void (*handler)(int)) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if ((previous.sa_flags & SA_SIGINFO) || previous.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void terminal_note_wrap_off(bool off) { wrap_off = off; }
void terminal_note_cursor_hidden(bool hidden) { cursor_hidden = hidden; }
void terminal_note_colours(bool set) { colours_set = set; }

void terminal_set_erase_step(void (*step)(void)) { erase_step = step; }

void terminal_install_signal_handlers(void) {
    if (handlers_installed) return;
    handlers_installed = true;
    for (int signal_number : ending_signals) install(signal_number, on_ending_signal);
    install(SIGTSTP, on_suspend);
    install(SIGCONT, on_continue);
    install(SIGWINCH, on_resize);
}

unsigned terminal_resize_count(void) { return static_cast<unsigned>(resizes); }
unsigned terminal_continue_count(void) { return static_cast<unsigned>(continues); }

namespace {

// Learns fd's input mode the first time; false when fd is no terminal.
bool take_input(int fd) {
    if (input_fd >= 0) return input_fd == fd;
    if (tcgetattr(fd, &found_mode) != 0) return false;
    quiet_mode = found_mode;
    quiet_mode.c_lflag &= static_cast<tcflag_t>(~ECHO);
    raw_mode = quiet_mode;
    raw_mode.c_lflag &= static_cast<tcflag_t>(~ICANON);   // ISIG stays: Ctrl-C interrupts
    raw_mode.c_cc[VMIN] = 1;
    raw_mode.c_cc[VTIME] = 0;
    input_fd = fd;
    return true;
}

// The mode wanted is noted always; a background job sets it once it is resumed in the
// foreground (on_continue), where a key is read.
void set_input(input_mode state) {
    if (input_fd < 0 || input_state == state) return;
    input_state = state;   // first, so that a signal arriving meanwhile restores
    if (terminal_in_foreground(input_fd)) tcsetattr(input_fd, TCSANOW, mode_of(state));
}

}  // namespace

// Async-signal-safe: the handlers ask it.
void terminal_quiet_input(int fd) {
    if (!terminal_in_foreground(fd) || !take_input(fd)) return;
    quiet_run = true;
    set_input(INPUT_QUIET);
}

void terminal_enter_raw(int fd) {
    if (take_input(fd)) set_input(INPUT_RAW);
}

void terminal_leave_raw(void) { set_input(quiet_run ? INPUT_QUIET : INPUT_AS_FOUND); }

void terminal_restore_input(void) {
    quiet_run = false;
    set_input(INPUT_AS_FOUND);
}
