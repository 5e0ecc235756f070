// Keys from the terminal in raw mode, as PC key codes (scan code high, character low):
// the bytes and escape sequences a terminal sends become the codes the PC keyboard gives
// for the same keys. Escape alone is 0x011B. The terminal's answer to the cursor
// position request arrives on the same input and is taken out of it here.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "console/console.h"
#include "console/terminal_host.h"
#include "rt/rt.h"

namespace {

constexpr int SEQUENCE_WAIT_MS = 80;    // a sequence's bytes arrive together; Escape alone does not
constexpr int REPORT_WAIT_MS = 250;     // how long a terminal may take to report its cursor
constexpr int LATE_REPORT_MS = 1000;    // how long after its request a late report is awaited at exit
constexpr uint16_t KEY_ENTER = 0x1C0D;
constexpr uint16_t KEY_UNKNOWN = 0x0000;   // a key with no PC counterpart

int key_fd = -1;                    // the terminal that gives keys
bool key_fd_known = false;          // terminal_key_fd has looked
std::deque<unsigned char> pending;  // bytes read but not used yet: keys typed ahead
bool late_report_possible = false;  // a cursor report that timed out may still arrive
std::chrono::steady_clock::time_point report_asked;   // when that report was asked for
bool resumed = false;               // a wait without limit ended by a resumption (SIGCONT)

// PC scan codes of the keys that type the ASCII characters (US layout).
struct key_row {
    const char* plain;    // characters of consecutive keys, unshifted
    const char* shifted;  // the same keys with Shift
    uint8_t first_scan;   // scan code of the first key
};
const key_row key_rows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
    {" ", " ", 0x39},
};

uint8_t scan_code_of(unsigned char c) {
    for (const key_row& row : key_rows) {
        const char* at = std::strchr(row.plain, c);
        if (c && at) return static_cast<uint8_t>(row.first_scan + (at - row.plain));
        at = std::strchr(row.shifted, c);
        if (c && at) return static_cast<uint8_t>(row.first_scan + (at - row.shifted));
    }
    return 0;
}

// Keys of "CSI n ~" sequences by n.
struct tilde_key {
    int number;
    uint16_t code;
};
const tilde_key tilde_keys[] = {
    {1, 0x4700},  {2, 0x5200},  {3, 0x5300},  {4, 0x4F00},  {5, 0x4900},  {6, 0x5100},
    {7, 0x4700},  {8, 0x4F00},  {11, 0x3B00}, {12, 0x3C00}, {13, 0x3D00}, {14, 0x3E00},
    {15, 0x3F00}, {17, 0x4000}, {18, 0x4100}, {19, 0x4200}, {20, 0x4300}, {21, 0x4400},
    {23, 0x8500}, {24, 0x8600},
};

// Keys of sequences that end in a letter (CSI or SS3): arrows, Home, End, F1 to F4.
struct letter_key {
    char final;
    uint16_t code;
};
const letter_key letter_keys[] = {
    {'A', 0x4800}, {'B', 0x5000}, {'C', 0x4D00}, {'D', 0x4B00}, {'E', 0x4C00}, {'H', 0x4700},
    {'F', 0x4F00}, {'P', 0x3B00}, {'Q', 0x3C00}, {'R', 0x3D00}, {'S', 0x3E00}, {'Z', 0x0F00},
};

uint16_t letter_code(int final) {
    for (const letter_key& key : letter_keys) {
        if (key.final == final) return key.code;
    }
    return KEY_UNKNOWN;
}

// Reads what the terminal has into pending, waiting at most timeout_ms (-1: no limit).
// False on time-out, end of input or error; a wait without limit also ends when the
// program is resumed after a suspension (resumed is set then).
bool fill(int timeout_ms) {
    pollfd p{key_fd, POLLIN, 0};
    unsigned continues = terminal_continue_count();
    int ready = poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR && timeout_ms < 0 && terminal_continue_count() != continues) {
        resumed = true;
        return false;
    }
    if (ready < 0 && errno == EINTR) return fill(timeout_ms);
    if (ready <= 0) return false;
    unsigned char buffer[256];
    ssize_t n = read(key_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return fill(timeout_ms);
    if (n <= 0) return false;
    pending.insert(pending.end(), buffer, buffer + n);
    return true;
}

int next_byte(int timeout_ms) {
    if (pending.empty() && !fill(timeout_ms)) return -1;
    unsigned char c = pending.front();
    pending.pop_front();
    return c;
}

// The rest of a "CSI ..." sequence: parameters, then the final byte.
uint16_t csi_key(bool* report) {
    std::string parameters;
    int c = next_byte(SEQUENCE_WAIT_MS);
    if (c == '[') {   // the Linux console's F1 to F5: CSI [ A to CSI [ E
        c = next_byte(SEQUENCE_WAIT_MS);
        return c >= 'A' && c <= 'E' ? static_cast<uint16_t>(0x3B00 + ((c - 'A') << 8)) : KEY_UNKNOWN;
    }
    while (c >= 0x20 && c <= 0x3F) {
        parameters.push_back(static_cast<char>(c));
        c = next_byte(SEQUENCE_WAIT_MS);
    }
    if (c < 0x40 || c > 0x7E) return KEY_UNKNOWN;
    if (c == 'R' && late_report_possible && parameters.find(';') != std::string::npos) {
        *report = true;   // the cursor report that came too late
        return KEY_UNKNOWN;
    }
    if (c == '~') {
        int number = std::atoi(parameters.c_str());
        for (const tilde_key& key : tilde_keys) {
            if (key.number == number) return key.code;
        }
        return KEY_UNKNOWN;
    }
    return letter_code(c);
}

uint16_t byte_key(int c) {
    switch (c) {
    case '\r':
    case '\n':
        return KEY_ENTER;
    case 0x7F:
    case 0x08:
        return 0x0E08;
    case '\t':
        return 0x0F09;
    case 0:
        return 0x0300;
    default:
        break;
    }
    if (c < 0x20) return static_cast<uint16_t>((scan_code_of(static_cast<unsigned char>(c + 0x60)) << 8) | c);
    if (c < 0x80) return static_cast<uint16_t>((scan_code_of(static_cast<unsigned char>(c)) << 8) | c);
    while (!pending.empty() && (pending.front() & 0xC0) == 0x80) pending.pop_front();
    return KEY_UNKNOWN;   // a character beyond ASCII: no PC key types it
}

// One key from the input; report is set for a late cursor report, which is no key.
uint16_t parse_key(bool* report) {
    resumed = false;
    int c = next_byte(-1);
    if (c < 0 && resumed) return KEY_RESUMED;
    if (c < 0) return KEY_ENTER;   // the terminal is gone: do not wait for ever
    if (c != 0x1B) return byte_key(c);
    int next = next_byte(SEQUENCE_WAIT_MS);
    if (next < 0) return KEY_ESCAPE;
    if (next == '[') return csi_key(report);
    if (next == 'O') return letter_code(next_byte(SEQUENCE_WAIT_MS));
    if (next == 0x1B) {   // Escape pressed twice
        pending.push_front(0x1B);
        return KEY_ESCAPE;
    }
    return static_cast<uint16_t>(scan_code_of(static_cast<unsigned char>(next)) << 8);   // Alt + key
}

// Takes the first "ESC [ row ; col R" out of pending.
bool take_report(unsigned* col, unsigned* row) {
    for (size_t start = 0; start + 1 < pending.size(); ++start) {
        if (pending[start] != 0x1B || pending[start + 1] != '[') continue;
        unsigned numbers[2] = {0, 0};
        int which = 0;
        size_t i = start + 2;
        for (; i < pending.size(); ++i) {
            unsigned char c = pending[i];
            if (c >= '0' && c <= '9') numbers[which] = numbers[which] * 10 + (c - '0');
            else if (c == ';' && which == 0) which = 1;
            else break;
        }
        if (i == pending.size() || pending[i] != 'R' || which != 1) continue;
        pending.erase(pending.begin() + static_cast<long>(start), pending.begin() + static_cast<long>(i) + 1);
        *row = numbers[0] ? numbers[0] - 1 : 0;
        *col = numbers[1] ? numbers[1] - 1 : 0;
        return true;
    }
    return false;
}

void write_fd(int fd, const char* text) {
    size_t n = std::strlen(text);
    while (n) {
        ssize_t k = write(fd, text, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        text += k;
        n -= static_cast<size_t>(k);
    }
}

}  // namespace

int terminal_key_fd(void) {
    if (key_fd_known) return key_fd;
    key_fd_known = true;
    if (isatty(0)) key_fd = 0;
    else key_fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return key_fd;
}

bool terminal_query_cursor(unsigned* col, unsigned* row) {
    if (terminal_key_fd() < 0 || !terminal_in_foreground(key_fd)) return false;
    rt_out_flush();
    terminal_enter_raw(key_fd);
    write_fd(1, "\x1b[6n");
    auto asked = std::chrono::steady_clock::now();
    auto deadline = asked + std::chrono::milliseconds(REPORT_WAIT_MS);
    bool answered = take_report(col, row);
    while (!answered) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !fill(static_cast<int>(left.count()))) break;
        answered = take_report(col, row);
    }
    terminal_leave_raw();
    if (!answered) {
        late_report_possible = true;
        report_asked = asked;
    }
    return answered;
}

void terminal_drain_late_report(void) {
    if (!late_report_possible || key_fd < 0) return;
    late_report_possible = false;
    terminal_enter_raw(key_fd);
    auto deadline = report_asked + std::chrono::milliseconds(LATE_REPORT_MS);
    unsigned col = 0, row = 0;
    while (!take_report(&col, &row)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!fill(left.count() > 0 ? static_cast<int>(left.count()) : 0)) break;
    }
    terminal_leave_raw();
}

uint16_t terminal_read_key(void) {
    rt_out_flush();
    if (terminal_key_fd() < 0) return KEY_ENTER;   // nobody can press a key: do not wait
    terminal_enter_raw(key_fd);
    uint16_t key = KEY_UNKNOWN;
    for (;;) {
        bool report = false;
        key = parse_key(&report);
        if (!report) break;
    }
    terminal_leave_raw();
    return key;
}
