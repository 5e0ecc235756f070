// Running a program on a real terminal for end-to-end tests: a detached tmux session of a
// chosen size (tmux makes its own pseudo-terminal, so no terminal is needed around the
// test), keys sent to it, bounded waits for text to appear, and the screen read back
// with its colours (capture-pane -e) as a grid of cells.
//
//     term::session s(80, 25, term::command({ZAVL_BINARY, "-?"}));
//     ASSERT_TRUE(s.wait_for("Version 1.93"));
//     term::screen screen = s.capture();
//     EXPECT_EQ(term::BLUE, screen.at(28, 0).bg);
//     s.send_keys({"Escape"});
//     int code = -1;
//     ASSERT_TRUE(s.wait_for_exit(&code));
//
// Every session has its own tmux server on a private socket, killed when the session
// object goes away, so tests may run in parallel. Waits poll with a limit and report
// false when the text never came; they never measure time as a result.
#pragma once
#include <sys/wait.h>
#include <unistd.h>
#include <utf8proc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace term {

// ANSI colour numbers as tmux reports them: 0-7 normal, 8-15 bright; DEFAULT is the
// terminal's own colour.
enum : int {
    DEFAULT = -1,
    BLACK = 0, RED = 1, GREEN = 2, YELLOW = 3, BLUE = 4, MAGENTA = 5, CYAN = 6, WHITE = 7,
    BRIGHT_BLACK = 8, BRIGHT_RED = 9, BRIGHT_GREEN = 10, BRIGHT_YELLOW = 11, BRIGHT_BLUE = 12,
    BRIGHT_MAGENTA = 13, BRIGHT_CYAN = 14, BRIGHT_WHITE = 15,
};

struct cell {
    std::string ch = " ";   // the character's UTF-8 bytes ("" on the right half of a wide one,
                            // widths as utf8proc gives them)
    int fg = DEFAULT;
    int bg = DEFAULT;
    bool bold = false;
};

// The screen read back: rows of cells, every row as wide as the pane.
struct screen {
    std::vector<std::vector<cell>> rows;
    const cell& at(size_t col, size_t row) const {
        static const cell outside;
        if (row >= rows.size() || col >= rows[row].size()) return outside;
        return rows[row][col];
    }
    std::string row_text(size_t row) const {   // without trailing blanks
        std::string text;
        if (row >= rows.size()) return text;
        for (const cell& c : rows[row]) text += c.ch;
        size_t end = text.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : text.substr(0, end + 1);
    }
    // The row that holds text, or -1.
    int find_row(const std::string& text) const {
        for (size_t r = 0; r < rows.size(); ++r) {
            if (row_text(r).find(text) != std::string::npos) return static_cast<int>(r);
        }
        return -1;
    }
};

namespace detail {

inline std::string quote(const std::string& word) {
    std::string q = "'";
    for (char c : word) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs argv, returns its standard output; the exit status into status when given.
inline std::string run(const std::vector<std::string>& argv, int* status = nullptr) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], 1);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::vector<char*> args;
        std::vector<std::string> copy = argv;
        for (std::string& a : copy) args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return out;
}

inline size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Applies one SGR parameter list to fg, bg and bold.
inline void apply_sgr(const std::string& parameters, cell& pen) {
    std::vector<int> values;
    size_t start = 0;
    while (start <= parameters.size()) {
        size_t end = parameters.find_first_of(";:", start);
        if (end == std::string::npos) end = parameters.size();
        values.push_back(end > start ? std::stoi(parameters.substr(start, end - start)) : 0);
        start = end + 1;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        int v = values[i];
        if (v == 0) pen = cell{};
        else if (v == 1) pen.bold = true;
        else if (v == 22) pen.bold = false;
        else if (v >= 30 && v <= 37) pen.fg = v - 30;
        else if (v == 39) pen.fg = DEFAULT;
        else if (v >= 40 && v <= 47) pen.bg = v - 40;
        else if (v == 49) pen.bg = DEFAULT;
        else if (v >= 90 && v <= 97) pen.fg = v - 90 + 8;
        else if (v >= 100 && v <= 107) pen.bg = v - 100 + 8;
        else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
            (v == 38 ? pen.fg : pen.bg) = values[i + 2];   // 256-colour form of 0-15
            i += 2;
        }
    }
}

}  // namespace detail

// Turns the output of "capture-pane -e -p" into cells; columns is the pane's width.
inline screen parse_capture(const std::string& captured, size_t columns) {
    screen s;
    cell pen;
    std::vector<cell> row;
    auto end_row = [&] {
        row.resize(columns);
        s.rows.push_back(row);
        row.clear();
    };
    for (size_t i = 0; i < captured.size();) {
        unsigned char c = static_cast<unsigned char>(captured[i]);
        if (c == '\n') {
            end_row();
            ++i;
        } else if (c == 0x1B && i + 1 < captured.size() && captured[i + 1] == '[') {
            size_t end = i + 2;
            while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
            if (end < captured.size() && captured[end] == 'm') {
                detail::apply_sgr(captured.substr(i + 2, end - i - 2), pen);
            }
            i = end + 1;
        } else {
            size_t n = detail::utf8_length(c);
            cell out = pen;
            out.ch = captured.substr(i, n);
            utf8proc_int32_t cp = 0;
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(out.ch.data()),
                             static_cast<utf8proc_ssize_t>(n), &cp);
            int width = cp > 0 ? utf8proc_charwidth(cp) : 1;
            if (width == 0 && !row.empty()) {
                row.back().ch += out.ch;   // a combining mark joins the cell before it
            } else {
                row.push_back(out);
                if (width == 2) {   // a wide character covers the next cell too
                    out.ch.clear();
                    row.push_back(out);
                }
            }
            i += n;
        }
    }
    if (!row.empty()) end_row();
    return s;
}

// The words of a command line for session, each quoted for the shell; env entries are
// set for the command ("NAME=value"), unset entries removed ("-u NAME" is added for each
// of ZAVL, ZAVL_DRIVES and NO_COLOR unless env sets them).
inline std::string command(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env = {}) {
    std::string line = "env";
    for (const char* name : {"ZAVL", "ZAVL_DRIVES", "NO_COLOR"}) {
        if (!env.count(name)) line += std::string(" -u ") + name;
    }
    line += " TZ=UTC";
    for (const auto& [name, value] : env) line += " " + detail::quote(name + "=" + value);
    for (const std::string& word : argv) line += " " + detail::quote(word);
    return line;
}

// The shell line that runs command, then reports what it left behind on its own lines:
// "[exit N]" with the exit status, "[tty ...]" with the input mode flags icanon and echo
// (each with a leading "-" when off), and then waits, so the pane stays for inspection.
inline std::string command_then_report(const std::string& command_line) {
    return "trap : INT; " + command_line +
           "; echo \"[exit $?]\"; echo \"[tty $(stty -a | tr ' ;' '\\n\\n' | grep -x -e '-\\?icanon' -e "
           "'-\\?echo' | tr '\\n' ' ')]\"; exec sleep 1000";
}

class session {
public:
    // Starts shell_line (run by sh -c) in a detached session of columns x rows.
    session(int columns, int rows, const std::string& shell_line) : columns_(columns), rows_(rows) {
        static std::atomic<int> counter{0};
        socket_ = "zavl-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        int status = 0;
        detail::run({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x",
                     std::to_string(columns), "-y", std::to_string(rows), "sh", "-c", shell_line},
                    &status);
        if (status != 0) throw std::runtime_error("tmux new-session failed");
        tmux({"set-option", "-t", "t", "remain-on-exit", "on"});
    }
    ~session() { detail::run({"tmux", "-L", socket_, "kill-server"}); }
    session(const session&) = delete;
    session& operator=(const session&) = delete;

    // Runs one tmux command against this session's server; returns its output.
    std::string tmux(std::vector<std::string> words) const {
        words.insert(words.begin(), {"tmux", "-L", socket_});
        return detail::run(words);
    }
    // Keys by tmux name ("Escape", "Enter", "C-c", "Up", "F1", "a").
    void send_keys(const std::vector<std::string>& keys) const {
        std::vector<std::string> words = {"send-keys", "-t", "t"};
        words.insert(words.end(), keys.begin(), keys.end());
        tmux(words);
    }
    // Text typed literally.
    void send_text(const std::string& text) const { tmux({"send-keys", "-t", "t", "-l", text}); }
    // The screen as plain text, one line per row.
    std::string capture_text() const { return tmux({"capture-pane", "-p", "-t", "t"}); }
    // The screen with its SGR sequences.
    std::string capture_escapes() const { return tmux({"capture-pane", "-e", "-p", "-t", "t"}); }
    screen capture() const { return parse_capture(capture_escapes(), static_cast<size_t>(columns_)); }
    // A tmux format of the pane: #{cursor_x}, #{cursor_y}, #{cursor_flag}, #{wrap_flag}, ...
    std::string pane_format(const std::string& format) const {
        std::string out = tmux({"display-message", "-p", "-t", "t", format});
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Polls until done() holds, at most about limit_ms; false when it never did.
    bool wait_until(const std::function<bool()>& done, int limit_ms = 15000) const {
        for (int waited = 0; waited < limit_ms; waited += 20) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    bool wait_for(const std::string& text, int limit_ms = 15000) const {
        return wait_until([&] { return capture_text().find(text) != std::string::npos; }, limit_ms);
    }
    // Waits for the report of command_then_report and reads the exit status N.
    bool wait_for_exit(int* code, int limit_ms = 15000) const {
        if (!wait_for("[tty ", limit_ms)) return false;
        std::string text = capture_text();
        size_t at = text.find("[exit ");
        *code = std::stoi(text.substr(at + 6));
        return true;
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    std::string socket_;
    int columns_;
    int rows_;
};

}  // namespace term
