// A test driver that plays a slow link between a terminal and a program: it runs the
// program on a pseudo-terminal of its own, copies what the program writes to its own
// standard output at once, and copies what the terminal sends to the program, except that
// a cursor position report ("ESC [ row ; col R") and everything typed after it reach the
// program only DELAY_MS later, as over a slow SSH connection.
//
//     slow_terminal DELAY_MS program [arguments...]
//
// When the program has ended, the driver waits until every delayed byte has been handed
// on, reads what is left in the pseudo-terminal's input (what a shell would read next)
// and writes "[exit N]" and "[leftover TEXT]" on lines of their own, TEXT being those bytes
// with ESC shown as "^[" ("[leftover ]" when nothing is left).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

using clock_type = std::chrono::steady_clock;

struct delayed_byte {
    clock_type::time_point due;
    char byte;
};

void write_all(int fd, const char* bytes, size_t n) {
    while (n) {
        ssize_t k = write(fd, bytes, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        bytes += k;
        n -= static_cast<size_t>(k);
    }
}

// Finds where a cursor report starts in text, from its ESC; npos when none is there.
size_t report_start(const std::string& text) {
    for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
        size_t i = at + 2;
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == ';')) ++i;
        if (i < text.size() && text[i] == 'R') return at;
    }
    return std::string::npos;
}

std::string shown(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == '\x1b') text += "^[";
        else if (static_cast<unsigned char>(c) < 0x20) {
            text += '^';
            text += static_cast<char>(c + 0x40);
        }
        else text += c;
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: slow_terminal DELAY_MS program [arguments...]\n");
        return 2;
    }
    auto delay = std::chrono::milliseconds(std::atoi(argv[1]));
    winsize size{};
    if (ioctl(0, TIOCGWINSZ, &size) != 0) size = winsize{25, 80, 0, 0};
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 3;
    pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        close(master);
        close(slave);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    termios found{};
    bool raw_input = tcgetattr(0, &found) == 0;
    if (raw_input) {
        termios raw = found;
        cfmakeraw(&raw);
        tcsetattr(0, TCSANOW, &raw);
    }
    std::deque<delayed_byte> held;   // bytes for the program, in order, each with its time
    std::string typed;               // from the terminal, not yet sorted into held or passed
    int status = 0;
    bool ended = false;
    for (;;) {
        auto now = clock_type::now();
        while (!held.empty() && held.front().due <= now) {
            write_all(master, &held.front().byte, 1);
            held.pop_front();
        }
        if (ended && held.empty()) break;
        if (!ended && waitpid(child, &status, WNOHANG) == child) ended = true;
        pollfd fds[2] = {{0, POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(fds, 2, 10) <= 0) continue;
        char buffer[4096];
        if (fds[1].revents & POLLIN) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) write_all(1, buffer, static_cast<size_t>(n));
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(0, buffer, sizeof buffer);
            if (n > 0) typed.append(buffer, static_cast<size_t>(n));
            size_t report = report_start(typed);
            bool holding = !held.empty() || report != std::string::npos;
            size_t passed = holding ? (held.empty() ? report : 0) : typed.size();
            write_all(master, typed.data(), passed);
            for (size_t i = passed; i < typed.size(); ++i) held.push_back({clock_type::now() + delay, typed[i]});
            typed.clear();
        }
    }
    // What a shell after the program would read first.
    termios quiet{};
    tcgetattr(slave, &quiet);
    cfmakeraw(&quiet);
    tcsetattr(slave, TCSANOW, &quiet);
    fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
    usleep(100000);
    std::string left;
    char buffer[256];
    for (ssize_t n; (n = read(slave, buffer, sizeof buffer)) > 0;) left.append(buffer, static_cast<size_t>(n));
    if (raw_input) tcsetattr(0, TCSANOW, &found);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::string report = "\r\n[exit " + std::to_string(code) + "]\r\n[leftover " + shown(left) + "]\r\n";
    write_all(1, report.data(), report.size());
    return 0;
}
