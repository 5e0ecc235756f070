// Helpers of the end-to-end tests: run build/zavl on folders the test makes, with a chosen
// environment, working directory and standard input, and collect what it wrote.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/text_lines.h"

namespace e2e {

namespace fs = std::filesystem;

struct run_result {
    std::string out;    // standard output
    std::string err;    // standard error
    int exit_code = -1; // exit status, or 128 + signal
};

struct run_options {
    std::vector<std::string> args;               // arguments after the program name
    std::map<std::string, std::string> env;      // added to (or replacing) the base environment
    std::vector<std::string> unset;              // variables removed from the environment
    std::string cwd;                             // working directory; empty: unchanged
    std::string input;                           // standard input (empty: /dev/null)
    std::string program = ZAVL_BINARY;           // the program to run
    std::string argv0;                           // argv[0]; empty: the program path
    rlim_t stack_limit = 0;                      // bytes of stack the program gets; 0: as is
    rlim_t open_files_limit = 0;                 // descriptors the program may open; 0: as is
    int user = -1;                               // a user id to run as (from root); -1: unchanged
};

// The user id an end-to-end test runs the program as when permissions must hold: as root,
// "nobody" (permissions do not stop root); as any other user, that user (-1).
constexpr int NOBODY = 65534;
inline int unprivileged_user() { return geteuid() == 0 ? NOBODY : -1; }

// A temporary folder removed when the object goes away.
class temp_dir {
public:
    temp_dir() {
        char pattern[] = "/tmp/zavl-e2e-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~temp_dir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Seconds since the epoch of a UTC calendar time.
inline time_t utc_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

// Sets the modification and access times of path (a link itself, not its target).
inline void set_times(const std::string& path, time_t mtime, time_t atime = 0) {
    timespec ts[2] = {{atime ? atime : mtime, 0}, {mtime, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("utimensat failed: " + path);
}

// Makes a file of the given size (sparse beyond its content) with the given time.
inline void make_file(const std::string& path, unsigned long long size, time_t mtime = 0,
                      const std::string& content = "") {
    fs::create_directories(fs::path(path).parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    if (!content.empty() && write(fd, content.data(), content.size()) < 0) {
        close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        close(fd);
        throw std::runtime_error("cannot size " + path);
    }
    close(fd);
    if (mtime) set_times(path, mtime);
}

inline void make_dir(const std::string& path, time_t mtime = 0) {
    fs::create_directories(path);
    if (mtime) set_times(path, mtime);
}

// A chain of levels folders named d below folder, each inside the one before, and a
// 1-byte file f in the last: made a step at a time, since the whole path may be longer
// than the library's path functions take.
inline void make_chain(const std::string& folder, unsigned levels) {
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (unsigned i = 0; i < levels && at >= 0; ++i) {
        int inner = mkdirat(at, "d", 0755) == 0 ? openat(at, "d", O_RDONLY | O_DIRECTORY) : -1;
        close(at);
        at = inner;
    }
    int file = at >= 0 ? openat(at, "f", O_WRONLY | O_CREAT, 0644) : -1;
    bool written = file >= 0 && write(file, "x", 1) == 1;
    if (file >= 0) close(file);
    if (at >= 0) close(at);
    if (!written) throw std::runtime_error("cannot make the chain below " + folder);
}

// The ZAVL_DRIVES entry of a mapped drive with fixed figures.
inline std::string mapped_drive(char letter, const std::string& folder, const std::string& label,
                                unsigned long cluster, unsigned long long total,
                                unsigned long long free_bytes) {
    return std::string(1, letter) + "=" + folder + ",label=" + label +
           ",cluster=" + std::to_string(cluster) + ",total=" + std::to_string(total) +
           ",free=" + std::to_string(free_bytes);
}

namespace detail {

inline std::string read_all(int fd) {
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

inline std::vector<std::string> child_environment(const run_options& options) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const char* name : {"ZAVL", "ZAVL_DRIVES", "NO_COLOR"}) env.erase(name);
    env["TZ"] = "UTC";
    for (const std::string& name : options.unset) env.erase(name);
    for (const auto& [name, value] : options.env) env[name] = value;
    std::vector<std::string> list;
    for (const auto& [name, value] : env) list.push_back(name + "=" + value);
    return list;
}

// In the child: the program with the options' arguments and the environment env, from the
// descriptor program_fd where it is one; exit code 127 when it cannot be started.
[[noreturn]] inline void exec_program(const run_options& options, std::vector<std::string>& env, int program_fd = -1) {
    std::vector<char*> argv;
    std::string argv0 = options.argv0.empty() ? options.program : options.argv0;
    argv.push_back(argv0.data());
    std::vector<std::string> args = options.args;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (program_fd >= 0) fexecve(program_fd, argv.data(), envp.data());
    else execve(options.program.c_str(), argv.data(), envp.data());
    _exit(127);
}

}  // namespace detail

// Runs the program to its end. Standard output and error are files, so the program sees
// no terminal: its output is plain unless a test gives it one.
inline run_result run(const run_options& options) {
    char out_name[] = "/tmp/zavl-out-XXXXXX";
    char err_name[] = "/tmp/zavl-err-XXXXXX";
    char in_name[] = "/tmp/zavl-in-XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    int in_fd = mkstemp(in_name);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0) throw std::runtime_error("mkstemp failed");
    if (!options.input.empty() &&
        write(in_fd, options.input.data(), options.input.size()) < 0)
        throw std::runtime_error("cannot write input");
    lseek(in_fd, 0, SEEK_SET);
    std::vector<std::string> env = detail::child_environment(options);
    pid_t pid = fork();
    if (pid == 0) {
        if (options.input.empty()) {
            int null_fd = open("/dev/null", O_RDONLY);
            dup2(null_fd, 0);
        } else {
            dup2(in_fd, 0);
        }
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        setsid();   // no controlling terminal: /dev/tty is not reachable either
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        if (options.stack_limit) {
            rlimit limit{options.stack_limit, options.stack_limit};
            if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(125);
        }
        if (options.open_files_limit) {
            rlimit limit{options.open_files_limit, options.open_files_limit};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(125);
        }
        // Another user: the program is opened while still root, so it starts from wherever
        // the build lies (a checkout under /root included), and the working directory may be
        // one the user cannot reach.
        int program_fd = -1;
        if (options.user >= 0) {
            program_fd = open(options.program.c_str(), O_PATH | O_CLOEXEC);
            gid_t group = static_cast<gid_t>(options.user);
            if (program_fd < 0 || setgroups(0, nullptr) != 0 || setgid(group) != 0 ||
                setuid(static_cast<uid_t>(options.user)) != 0)
                _exit(125);
        }
        detail::exec_program(options, env, program_fd);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    run_result result;
    lseek(out_fd, 0, SEEK_SET);
    lseek(err_fd, 0, SEEK_SET);
    result.out = detail::read_all(out_fd);
    result.err = detail::read_all(err_fd);
    close(out_fd);
    close(err_fd);
    close(in_fd);
    unlink(out_name);
    unlink(err_name);
    unlink(in_name);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Runs the program on a new pseudo terminal of columns x rows and returns the bytes it
// wrote there (in out), answering a cursor question as a terminal does, at once.
inline run_result run_on_terminal(const run_options& options, unsigned short columns, unsigned short rows) {
    std::vector<std::string> env = detail::child_environment(options);
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) throw std::runtime_error("forkpty failed");
    if (pid == 0) {
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        detail::exec_program(options, env);
    }
    run_result result;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size_t asked = result.out.size() > 3 ? result.out.size() - 3 : 0;
        result.out.append(buf, static_cast<size_t>(n));
        if (result.out.find("\x1b[6n", asked) != std::string::npos && write(master, "\x1b[1;1R", 6) < 0) break;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    close(master);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

// Reads a whole file.
inline std::string read_file(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    std::string data = detail::read_all(fd);
    close(fd);
    return data;
}

// Splits text into lines without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) { return split_lines(text); }

}  // namespace e2e
