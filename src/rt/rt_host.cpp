// The run-time surface on the host, over the C library and POSIX.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>
#include <vector>

#include "rt/name_escape_host.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"

static_assert(RT_NO_SUCH_FILE == ENOENT, "the core's \"no such file\" is the host's ENOENT");

struct rt_file {
    FILE* stream;     // the open C stream, in binary mode: line ends are translated here
    int   held;       // a character read but left for the next line, or EOF
    int   error;      // errno of the first failed write, 0 when none failed
    bool  writing;    // opened by rt_open_create: SIGXFSZ is ignored until the close
    struct sigaction size_action;   // writing: the SIGXFSZ action to put back at the close
};

namespace {

long heap_successes_left = -1;           // allocations before failures start; -1 never
rt_sink out_sink = nullptr;              // captured standard output
rt_sink err_sink = nullptr;              // captured standard error
bool err_on_screen = true;               // standard error shows on the console's screen
void (*exit_trap)(int) = nullptr;        // tests catch the exit here
bool out_is_terminal = false;            // show control bytes of names visibly
void (*out_hook)(void) = nullptr;        // runs once before the next output
// What rt_open_read reports for a folder or device in place of the file: no errno says it.
constexpr int NOT_A_REGULAR_FILE = 0x10000;
int last_open_error = 0;                 // errno of the last failed open
int last_error = 0;                      // errno of the last failed open or noted call
std::vector<rt_exit_handler> handlers;   // registered exit handlers, in order

char out_buffer[1 << 16];
size_t out_used = 0;
unsigned long long out_total = 0;        // bytes handed to rt_out and rt_out_bytes
bool out_failed = false;                 // a write to standard output failed: write no more
void (*out_failure_handler)(void) = nullptr;

// The first failed write ends the output: nothing more is written (the exit handlers
// that put the terminal back write too), and the handler reports it and ends the run.
void fail_output(int error) {
    if (out_failed) return;
    out_failed = true;
    out_used = 0;
    last_error = error;
    if (out_failure_handler) out_failure_handler();
}

// Standard output inherited in non-blocking mode says "try again" when it is full.
bool wait_until_writable() {
    pollfd p{1, POLLOUT, 0};
    int ready = poll(&p, 1, -1);
    return ready > 0 || (ready < 0 && errno == EINTR);
}

void write_out(const char* bytes, size_t n) {
    if (out_sink) {
        out_sink(bytes, n);
        return;
    }
    while (n && !out_failed) {
        ssize_t k = write(1, bytes, n);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && errno == EAGAIN && wait_until_writable()) continue;
        if (k <= 0) {
            fail_output(k < 0 ? errno : EIO);
            return;
        }
        bytes += k;
        n -= static_cast<size_t>(k);
    }
}

void buffer_out(const char* bytes, size_t n) {
    if (out_used + n > sizeof out_buffer) rt_out_flush();
    if (n > sizeof out_buffer) {
        write_out(bytes, n);
        return;
    }
    std::memcpy(out_buffer + out_used, bytes, n);
    out_used += n;
}

// What a terminal gets for the character at p (n bytes left, p[0] >= 0x80, no escape):
// sets *used to its length and returns the text to write instead, or null to write it as it
// is. An invalid byte (a lone C1 byte such as 0x9B among them, which a terminal may obey as
// a control) becomes U+FFFD; a C1 control written in UTF-8 becomes U+FFFD; characters of no
// width that do not combine (bidirectional overrides, line separators) are left out, as the
// console leaves them out.
const char* terminal_form(const unsigned char* p, size_t n, size_t* used) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t k = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(n < 4 ? n : 4), &cp);
    if (k <= 0) {
        *used = 1;
        return visible_control(0x80);
    }
    *used = static_cast<size_t>(k);
    if (cp < 0xA0) return visible_control(0x80);
    if (utf8proc_charwidth(cp) <= 0) {
        utf8proc_category_t category = utf8proc_category(cp);
        if (category != UTF8PROC_CATEGORY_MN && category != UTF8PROC_CATEGORY_ME) return "";
    }
    return nullptr;
}

// The hook of the next output runs once, before it.
void run_out_hook() {
    if (!out_hook) return;
    void (*hook)(void) = out_hook;
    out_hook = nullptr;
    hook();
}

// Escaped name bytes become raw bytes, or visible characters on a terminal.
void out_decoded(const char* bytes, size_t n) {
    run_out_hook();
    out_total += n;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    // A line end (one ASCII byte), written once per line of a listing, is taken as it is.
    if (n == 1 && p[0] < 0x80 && out_used < sizeof out_buffer) {
        out_buffer[out_used++] = bytes[0];
        return;
    }
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!out_is_terminal) {
            // Redirected output changes nothing but escapes: find the next one at once.
            const void* found = std::memchr(p + i, NAME_ESCAPE, n - i);
            if (!found) break;
            i = static_cast<size_t>(static_cast<const unsigned char*>(found) - p);
        }
        unsigned char c = p[i];
        if (c < 0x80) continue;
        if (c == NAME_ESCAPE && i + 1 < n) {
            buffer_out(bytes + start, i - start);
            unsigned char raw = static_cast<unsigned char>(p[i + 1] ^ 0x40);
            if (out_is_terminal) {
                const char* shown = visible_control(raw);
                buffer_out(shown, std::strlen(shown));
            } else {
                char r = static_cast<char>(raw);
                buffer_out(&r, 1);
            }
            ++i;
            start = i + 1;
            continue;
        }
        if (!out_is_terminal) continue;
        size_t used = 1;
        const char* shown = terminal_form(p + i, n - i, &used);
        if (shown) {
            buffer_out(bytes + start, i - start);
            buffer_out(shown, std::strlen(shown));
            start = i + used;
        }
        i += used - 1;
    }
    buffer_out(bytes + start, n - start);
}

// A path of the core names a host file: escaped bytes raw again, '\\' taken as '/' in
// the DOS form (.\zavl.ini). A host path, which begins with '/' (the per-user file under
// HOME), is kept as it is: a backslash there belongs to a folder's name (DOMAIN\user).
std::string host_file_path(const char* path) {
    std::string raw = unescape_name(path);
    if (raw[0] == '/') return raw;
    for (char& c : raw) {
        if (c == '\\') c = '/';
    }
    return raw;
}

}  // namespace

void rt_heap_fail_after(long successes) { heap_successes_left = successes; }
void rt_set_out_sink(rt_sink sink) { out_sink = sink; }
void rt_set_err_sink(rt_sink sink) { err_sink = sink; }
void rt_set_exit_trap(void (*trap)(int)) { exit_trap = trap; }
void rt_set_out_is_terminal(bool terminal) { out_is_terminal = terminal; }
void rt_set_out_hook(void (*hook)(void)) { out_hook = hook; }
unsigned long long rt_out_byte_count(void) { return out_total; }
void rt_set_out_failure_handler(void (*handler)(void)) { out_failure_handler = handler; }

bool rt_out_needs_watching(void) { return isatty(1) != 1; }

// What a scan has made so far goes to the reader (a full disk fails there), and a pipe
// whose reader has gone fails that write, or, with nothing to write, reports an error
// condition to poll: SIGPIPE then comes as a write would raise it (ending the program
// unless it is ignored), and the failure of the write after it.

void rt_check_out_reader(void) {
    if (out_failed || out_sink) return;
    rt_out_flush();
    if (out_failed) return;
    pollfd p{1, 0, 0};
    if (poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLHUP)) == 0) return;
    raise(SIGPIPE);
    fail_output(EPIPE);
}

void* rt_alloc(size_t bytes) {
    if (heap_successes_left == 0) return nullptr;
    if (heap_successes_left > 0) --heap_successes_left;
    return std::malloc(bytes ? bytes : 1);
}

void rt_free(void* block) { std::free(block); }

// Only a regular file is read: a folder, a pipe or a device named like the file could
// hang the reader or never end. O_NONBLOCK keeps the open itself from waiting on a pipe.
rt_file* rt_open_read(const char* path) {
    int fd = open(host_file_path(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        last_open_error = errno;
        last_error = errno;
        return nullptr;
    }
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0) error = errno;
    else if (S_ISDIR(info.st_mode)) error = EISDIR;
    else if (!S_ISREG(info.st_mode)) error = NOT_A_REGULAR_FILE;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    FILE* f = error ? nullptr : fdopen(fd, "rb");
    if (!f) {
        last_open_error = error ? error : errno;
        last_error = last_open_error;
        close(fd);
        return nullptr;
    }
    return new rt_file{f, EOF, 0, false, {}};
}

namespace {

// Why a new file could not be made: a link that leads nowhere is "there" for O_EXCL, but
// the reason the file is missing is its target's.
int create_error(const std::string& raw, int error) {
    struct stat info;
    if (error == EEXIST && lstat(raw.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && stat(raw.c_str(), &info) != 0) {
        return errno;
    }
    return error;
}

}  // namespace

// A file size limit (ulimit -f) would end the program with SIGXFSZ in the middle of the
// file; ignored, it makes the write fail with EFBIG, which rt_close reports, so that the
// caller can remove the short file.
rt_file* rt_open_create(const char* path) {
    std::string raw = host_file_path(path);
    int fd = open(raw.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        last_open_error = fd < 0 ? create_error(raw, errno) : errno;
        last_error = last_open_error;
        if (fd >= 0) close(fd);
        return nullptr;
    }
    rt_file* file = new rt_file{f, EOF, 0, true, {}};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &file->size_action);
    return file;
}

namespace {

// The next character of a text file, CR LF read as LF.
int next_text_char(rt_file* file) {
    if (file->held != EOF) {
        int c = file->held;
        file->held = EOF;
        return c;
    }
    // The stream is this file's alone: no other thread takes from it, so no lock is taken.
    int c = getc_unlocked(file->stream);
    if (c == '\r') {
        int d = getc_unlocked(file->stream);
        if (d == '\n') return '\n';
        if (d != EOF) std::ungetc(d, file->stream);
    }
    return c;
}

}  // namespace

// A text read from a file is outside input like a name: its control bytes (a NUL or an
// escape sequence among them) travel escaped, so none reaches the terminal as a control.
// An escaped pair is never split between two lines.
int rt_read_line(rt_file* file, char* buf, size_t cap) {
    if (cap < 3) return 0;
    size_t n = 0;
    while (n + 1 < cap) {
        int c = next_text_char(file);
        if (c == EOF) break;
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte != '\n' && byte != '\t' && needs_escape(byte)) {
            if (n + 2 >= cap) {
                file->held = c;
                break;
            }
            buf[n++] = static_cast<char>(NAME_ESCAPE);
            buf[n++] = static_cast<char>(byte ^ 0x40);
            continue;
        }
        buf[n++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    buf[n] = 0;
    return n > 0;
}

void rt_write_text(rt_file* file, const char* text) {
    for (const char* p = text; *p; ++p) {
        bool failed = (*p == '\n' && std::fputc('\r', file->stream) == EOF) ||
                      std::fputc(*p, file->stream) == EOF;
        if (failed && !file->error) file->error = errno ? errno : EIO;
    }
}

int rt_close(rt_file* file) {
    int error = file->error;
    if (std::fclose(file->stream) != 0 && !error) error = errno ? errno : EIO;
    if (file->writing) sigaction(SIGXFSZ, &file->size_action, nullptr);
    delete file;
    if (error) {
        last_open_error = error;
        last_error = error;
    }
    return error;
}

int rt_errno(void) { return last_open_error; }

int rt_remove(const char* path) {
    return unlink(host_file_path(path).c_str()) == 0 ? 0 : errno;
}

// Folders made here are private to the user, as a per-user configuration folder should be.
// A folder that exists answers EEXIST even on a read-only file system, so any other error
// is the reason the file cannot be made.
int rt_make_parent_folders(const char* path) {
    std::string raw = host_file_path(path);
    for (size_t i = 1; i < raw.size(); ++i) {
        if (raw[i] != '/' || raw[i - 1] == '/') continue;
        if (mkdir(raw.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) {
            last_open_error = errno;
            last_error = errno;
            return errno;
        }
    }
    return 0;
}

void rt_note_error(int error) { last_error = error; }

void rt_note_path_too_long(void) { last_error = ENAMETOOLONG; }

// A variable's value is outside input like an argument: control bytes travel escaped, so
// the carriage return that ends the text is taken before they are.
const char* rt_getenv(const char* name) {
    static std::string value;
    const char* raw = std::getenv(unescape_name(name).c_str());
    if (!raw) return nullptr;
    value.clear();
    escape_name(std::string_view(raw, std::strcspn(raw, "\r")), value);
    return value.c_str();
}

namespace {

// A text for standard error (a path, which may hold a name's control bytes): on a terminal
// in the visible form that standard output uses, raw when redirected.
std::string shown_on_stderr(const char* text) {
    if (!isatty(2)) return unescape_name(text);
    std::string line;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i) {
        size_t used = 1;
        const char* shown = nullptr;
        if (p[i] == NAME_ESCAPE && i + 1 < n) {
            shown = visible_control(static_cast<unsigned char>(p[i + 1] ^ 0x40));
            used = 2;
        } else if (p[i] < 0x20 || p[i] == 0x7F) {
            shown = visible_control(p[i]);
        } else if (p[i] >= 0x80) {
            shown = terminal_form(p + i, n - i, &used);
        }
        if (shown) line += shown;
        else line.append(text + i, used);
        i += used - 1;
    }
    return line;
}

// What was written before a report stays before it.
void write_err_line(std::string line) {
    rt_out_flush();
    line += "\n";
    if (err_sink) err_sink(line.data(), line.size());
    else (void)!write(2, line.data(), line.size());
}

}  // namespace

void rt_perror(const char* text) { write_err_line(shown_on_stderr(text) + ": " + rt_error_text()); }

const char* rt_error_text(void) {
    int error = last_error ? last_error : errno;
    return error == NOT_A_REGULAR_FILE ? "Not a regular file" : std::strerror(error);
}

void rt_err_line(const char* text) { write_err_line(shown_on_stderr(text)); }

bool rt_err_on_screen(void) { return err_on_screen; }

void rt_set_err_on_screen(bool on_screen) { err_on_screen = on_screen; }

void rt_out(const char* text) { out_decoded(text, std::strlen(text)); }

void rt_out_shown_bytes(const char* bytes, size_t n) {
    run_out_hook();
    out_total += n;
    buffer_out(bytes, n);
}

void rt_out_bytes(const char* bytes, size_t n) { out_decoded(bytes, n); }

void rt_out_flush(void) {
    if (out_used) write_out(out_buffer, out_used);
    out_used = 0;
}

bool rt_out_lost(void) { return out_failed; }

int rt_atexit(rt_exit_handler handler) {
    handlers.push_back(handler);
    return 0;
}

void rt_exit(int code) {
    while (!handlers.empty()) {
        rt_exit_handler h = handlers.back();
        handlers.pop_back();
        h();
    }
    rt_out_flush();
    if (exit_trap) exit_trap(code);
    std::exit(code);
}
