// The status line: drawn with the cursor saved and restored around it (with its colours),
// through the buffered standard output so that it follows what was written before it, and
// erased by the output hook of the run-time (rt_set_out_hook) before anything else is.
#include "scan/status_line_host.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/terminal_host.h"
#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/scan_progress_host.h"
#include "scan/scan_watch_host.h"
#include "settings/settings.h"

namespace {

enum { QUIET_MS = 500 };   // a scan that has written nothing this long shows the line

unsigned long long own_bytes = 0;    // bytes the status line handed to standard output
unsigned long long others_seen = 0;  // everybody else's bytes at the last look
long long quiet_since_ms = -1;       // when those bytes last changed; -1 before the first look
std::string erase_sequence;          // undoes the line shown; empty when none is
// The same for a signal handler, which may not touch the string.
char signal_erase[64];
volatile sig_atomic_t signal_erase_length = 0;

long long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

unsigned terminal_columns() {
    winsize size{};
    if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void write_own(const std::string& bytes) {
    rt_set_out_hook(nullptr);
    rt_out_bytes(bytes.data(), bytes.size());
    own_bytes += bytes.size();
    rt_out_flush();
}

void set_signal_erase(const std::string& sequence) {
    signal_erase_length = 0;
    if (sequence.size() > sizeof signal_erase) return;
    std::memcpy(signal_erase, sequence.data(), sequence.size());
    signal_erase_length = static_cast<sig_atomic_t>(sequence.size());
}

void erase_line() {
    signal_erase_length = 0;
    if (erase_sequence.empty()) return;
    std::string sequence;
    sequence.swap(erase_sequence);
    write_own(sequence);
}

std::string grouped(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// The folder of the search path: the text before its pattern, a root with its backslash.
std::string folder_of(const char* path) {
    const char* cut = std::strrchr(path, '\\');
    if (!cut) return path;
    size_t length = static_cast<size_t>(cut - path);
    if (length < 3) ++length;
    return std::string(path, length);
}

// The longest start of text that takes at most columns on the screen, whole characters
// only (an escaped byte is one character of two bytes).
std::string cut_to(const std::string& text, size_t columns) {
    size_t used = 0, at = 0;
    while (at < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[at]);
        size_t length = lead == NAME_ESCAPE ? 2 : lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + length > text.size()) break;
        size_t width = rt_text_columns(text.data() + at, length);
        if (used + width > columns) break;
        used += width;
        at += length;
    }
    return text.substr(0, at);
}

std::string counted(uint64_t n, const char* one, const char* many) {
    return grouped(n) + (n == 1 ? one : many);
}

std::string status_text(size_t columns) {
    std::string text = counted(scan_progress.folders, " folder, ", " folders, ") +
                       counted(scan_progress.files, " file: ", " files: ") + folder_of(scan_progress.path);
    return cut_to(text, columns);
}

// Where the next output goes: the console's cursor while colour is drawn, else the
// terminal's own cursor (plain lines end with their line feed, so at a line's start).
// Around the line the cursor is saved and restored with its colours; plain output keeps
// auto-wrap on, so it is off for the line, which can then never wrap.
void draw_line() {
    unsigned columns = terminal_columns();
    std::string before = "\x1b" "7", after;
    size_t from = 0;
    if (settings.color) {
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%u;%uH", console_row() + 1u, console_column() + 1u);
        before += move;
        from = console_column();
    } else {
        before += "\x1b[?7l";
        after = "\x1b[?7h";
    }
    before += "\x1b[0m";
    after += "\x1b" "8";
    if (from + 1 >= columns) return;
    erase_sequence.clear();
    write_own(before + status_text(columns - 1 - from) + "\x1b[K" + after);
    erase_sequence = before + "\x1b[K" + after;
    set_signal_erase(erase_sequence);
    rt_set_out_hook(erase_line);
}

void watch_scan() {
    unsigned long long others = rt_out_byte_count() - own_bytes;
    long long now = now_ms();
    if (quiet_since_ms < 0 || others != others_seen) {
        others_seen = others;
        quiet_since_ms = now;
        return;
    }
    if (now - quiet_since_ms >= QUIET_MS) draw_line();
}

}  // namespace

void status_line_start(void) {
    terminal_set_erase_step(status_line_erase_now);
    scan_progress_start();
    const char* term = std::getenv("TERM");
    if (isatty(1) != 1 || (term && std::strcmp(term, "dumb") == 0)) return;
    scan_watch_add(watch_scan);
}

void status_line_erase_now(void) {
    sig_atomic_t length = signal_erase_length;
    signal_erase_length = 0;
    if (length > 0 && write(1, signal_erase, static_cast<size_t>(length)) < 0) return;
}
