// Hostile input end to end: names with every control byte, escape sequences and invalid
// UTF-8, deep trees and paths past the host's path capacity, huge and countless arguments,
// junk in the environment variable, in zavl.ini and in the mapped drives. The program must
// end by itself with exit code 0, 1 or 2 (a sanitizer build reports its findings as 86, a
// crash as 128 + signal), and no control byte of a name may reach a terminal as a control.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

// Names a terminal must never obey: C0 controls, DEL, escape and control sequences, C1
// controls written raw (invalid UTF-8) and in UTF-8, a right-to-left override.
const std::vector<std::string> hostile_names = {
    "\x1b[31mred\x1b[0m", "\x1b]0;title\x07", "csi\x9b" "2J", "osc\x9d" "0;t\x07",
    "utf8csi\xc2\x9b" "2J", "half\xe2\x82", "inv\xff\xfe.txt", "del\x7f", "rtl\xe2\x80\xae" "evil.txt",
    "nel\xc2\x85x", "\xc0Hesc", "\xc0\x80overlong",
};

// Every byte a terminal could take as a control, anywhere in what the program wrote after
// its own sequences are taken out (CSI sequences, and IND, ESC D, its line feed): C0 but
// line ends, DEL, ESC left over, C1 in UTF-8 and as raw bytes that are no part of a
// well-formed UTF-8 character.
std::vector<std::string> stray_controls(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == 'D') {
            ++i;
            continue;
        }
        if (output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '[') {
            size_t j = i + 2;
            while (j < output.size() && ((output[j] >= '0' && output[j] <= '9') ||
                                         output[j] == ';' || output[j] == '?'))
                ++j;
            if (j < output.size() && output[j] >= '@' && output[j] <= '~') {
                i = j;
                continue;
            }
        }
        text.push_back(output[i]);
    }
    std::vector<std::string> found;
    auto note = [&](size_t at) {
        size_t from = at < 12 ? 0 : at - 12;
        found.push_back(text.substr(from, 24));
    };
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) note(i);
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool well_formed = length > 0 && i + length <= text.size();
        for (size_t k = 1; well_formed && k < length; ++k)
            well_formed = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!well_formed) {
            if (c < 0xA0) note(i);   // a raw C1 byte
            ++i;
            continue;
        }
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) note(i);   // C1 in UTF-8
        i += length;
    }
    return found;
}

// Runs the program on a pseudo-terminal of 80 columns and 25 rows (standard output and
// input, and standard error too when err_on_terminal), answers its cursor report, presses
// Space whenever it waits, and returns all it wrote to the terminal.
std::string run_on_terminal(const e2e::run_options& options, int* exit_code,
                            bool err_on_terminal = true) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    std::string slave_name = ptsname(master);
    std::vector<std::string> env = e2e::detail::child_environment(options);
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        if (slave < 0) _exit(126);
        ioctl(slave, TIOCSCTTY, 0);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(slave, TIOCSWINSZ, &size);
        dup2(slave, 0);
        dup2(slave, 1);
        if (err_on_terminal) {
            dup2(slave, 2);
        } else {
            int null_fd = open("/dev/null", O_WRONLY);
            dup2(null_fd, 2);
        }
        close(master);
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        e2e::detail::exec_program(options, env);
    }
    std::string output;
    size_t reports_answered = 0;
    for (int idle = 0; idle < 400;) {
        pollfd p{master, POLLIN, 0};
        int ready = poll(&p, 1, 50);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            ++idle;
            (void)!write(master, " ", 1);   // a key for a pause
            continue;
        }
        char buf[65536];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;   // EIO: the program closed the terminal
        output.append(buf, static_cast<size_t>(n));
        for (size_t at = output.find("\x1b[6n"); at != std::string::npos;
             at = output.find("\x1b[6n", at + 1)) {
            if (at < reports_answered) continue;
            (void)!write(master, "\x1b[1;1R", 6);
            reports_answered = at + 1;
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    close(master);
    *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return output;
}

class Robustness : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::make_dir(tmp / "cwd");
        e2e::make_dir(tmp / "config");
        e2e::make_dir(tmp / "drive");
    }

    e2e::run_options options(std::vector<std::string> args) const {
        e2e::run_options o;
        o.args = std::move(args);
        o.env["ZAVL_DRIVES"] =
            e2e::mapped_drive('T', tmp / "drive", "FIXTURE", 4096, 1048576000ull, 524288000ull);
        o.env["XDG_CONFIG_HOME"] = tmp / "config";
        o.env["HOME"] = tmp / "cwd";
        o.cwd = tmp / "cwd";
        return o;
    }

    e2e::run_result run(std::vector<std::string> args) const { return e2e::run(options(std::move(args))); }

    void make_hostile_names() const {
        for (int c = 1; c < 0x20; ++c)
            e2e::make_file(tmp / ("drive/c" + std::string(1, static_cast<char>(c)) + "x.txt"), 1);
        for (const std::string& name : hostile_names) e2e::make_file(tmp / ("drive/" + name), 1);
        e2e::make_dir(tmp / "drive/dir\x1b[2J");
        e2e::make_file(tmp / "drive/dir\x1b[2J/inner\x1b[5m.c", 1);
    }

    e2e::temp_dir tmp;
};

bool ends_cleanly(int code) { return code == 0 || code == 1 || code == 2; }

// Fault: plain output on a terminal (switch k, batch mode, the by-extension list) passed a
// name's raw C1 bytes (0x9B is CSI on many terminals) and bidirectional overrides through.
TEST_F(Robustness, PlainTerminalOutputSendsNoControlOfAName) {
    make_hostile_names();
    struct case_ {
        std::vector<std::string> args;
        std::string listed;   // a piece of a name that the run shows
    };
    const std::vector<case_> cases = {
        {{"T:\\*.*"}, "red"},          {{"-k", "T:\\*.*"}, "red"},  {{"-b", "T:\\*.*"}, "red"},
        {{"-kq", "T:\\*.*"}, "red"},   {{"-q", "T:\\*.*"}, "red"},  {{"-6", "T:\\*.*"}, "red"},
        {{"-1k", "T:\\*.*"}, "red"},   {{"-d", "T:\\*.*"}, "dir"},  {{"-dk", "T:\\*.*"}, "dir"},
        {{"-dj", "T:\\*.*"}, "dir"},   {{"-jb", "T:\\*.*"}, "red"},
        {{"-k", "T:\\dir\x1b[2J\\*.*"}, "inner"},
    };
    for (const case_& c : cases) {
        int code = -1;
        std::string shown = run_on_terminal(options(c.args), &code);
        std::string what = c.args[0];
        EXPECT_EQ(0, code) << what;
        EXPECT_NE(std::string::npos, shown.find(c.listed)) << what;
        std::vector<std::string> stray = stray_controls(shown);
        EXPECT_TRUE(stray.empty()) << what << ": " << stray.size() << " stray, first near \""
                                   << (stray.empty() ? "" : stray[0]) << "\"";
        EXPECT_EQ(std::string::npos, shown.find("\xe2\x80\xae")) << what;   // no RLO override
    }
}

// Redirected output keeps the exact bytes of the names (the terminal rule is for terminals).
TEST_F(Robustness, RedirectedBatchOutputKeepsTheExactBytes) {
    make_hostile_names();
    e2e::run_result r = run({"-b", "T:\\*.*"});
    EXPECT_EQ(0, r.exit_code);
    for (const std::string& name : hostile_names) {
        EXPECT_NE(std::string::npos, r.out.find("\n" + name + "\n")) << name;
    }
}

// Fault: the report of a configuration file that cannot be written wrote its path raw to
// standard error, so an escape sequence in XDG_CONFIG_HOME reached the terminal.
TEST_F(Robustness, ConfigurationErrorReportSendsNoControlOfThePath) {
    e2e::run_options o = options({"-?"});
    o.env["XDG_CONFIG_HOME"] = "/dev/null/\x1b]0;title\x07\x9b" "2J";
    int code = -1;
    std::string shown = run_on_terminal(o, &code);
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, shown.find("zavl.ini: Not a directory"));
    std::vector<std::string> stray = stray_controls(shown);
    EXPECT_TRUE(stray.empty()) << "first near \"" << (stray.empty() ? "" : stray[0]) << "\"";
}

// Fault: a working directory whose path is longer than the host's path capacity made every
// relative specification name the root: zavl listed "/" and zavl -d scanned the whole host.
TEST_F(Robustness, TooLongWorkingDirectoryIsNoPathNotTheRoot) {
    std::string deep = tmp / "cwd";
    std::string part(200, 'w');
    int fd = open(deep.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    size_t length = deep.size();
    int levels = 0;
    while (length < 4200) {
        ASSERT_EQ(0, mkdirat(fd, part.c_str(), 0755));
        int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        close(fd);
        fd = next;
        length += 1 + part.size();
        ++levels;
    }
    struct case_ {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<case_> cases = {
        {{"-b"}, ".\\*.*: Invalid drive or path specified\n"},
        {{"-b", "-d"}, ".\\*.*: Invalid drive or path specified\n"},
        {{"-b", "*.*"}, "path *.*: Invalid drive or path specified\n"},
        {{"-b", ".."}, "path ..: Invalid drive or path specified\n"},
    };
    for (const case_& c : cases) {
        // The child starts in the deep folder through the descriptor, as a shell there would.
        pid_t pid = fork();
        if (pid == 0) {
            if (fchdir(fd) != 0) _exit(126);
            e2e::run_options o = options(c.args);
            o.cwd.clear();
            e2e::run_result r = e2e::run(o);
            _exit(r.exit_code == 2 && r.out == c.out ? 0 : 1);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args.back();
    }
    close(fd);
    // The folders are deeper than a path can name: take them down one level at a time.
    std::string path = tmp / "cwd";
    std::vector<int> fds;
    int at = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels; ++i) {
        fds.push_back(at);
        at = openat(at, part.c_str(), O_RDONLY | O_DIRECTORY);
    }
    close(at);
    for (int i = levels - 1; i >= 0; --i) {
        unlinkat(fds[static_cast<size_t>(i)], part.c_str(), AT_REMOVEDIR);
        close(fds[static_cast<size_t>(i)]);
    }
}

// Fault: cluster=4294967296 wrapped the DOS cluster product to 0, so the footer said the
// disk had 0 bytes; such a cluster is junk and the host's own figure stands.
TEST_F(Robustness, HugeMappedClusterIsIgnoredNotWrappedToZero) {
    e2e::make_file(tmp / "drive/a.txt", 1);
    struct case_ {
        std::string cluster;
        std::string footer;
    };
    const std::vector<case_> cases = {
        {"4294967296", "Total disk space = 1,048,576,000 bytes; Free disk space = 524,288,000 bytes"},
        {"99999999999999999999999", "Total disk space = 1,048,576,000 bytes; Free disk space = 524,288,000 bytes"},
        {"-4096", "Total disk space = 1,048,576,000 bytes; Free disk space = 524,288,000 bytes"},
    };
    for (const case_& c : cases) {
        e2e::run_options o = options({"T:\\*.*"});
        o.env["ZAVL_DRIVES"] = "T=" + (tmp / "drive") + ",cluster=" + c.cluster +
                               ",total=1048576000,free=524288000";
        e2e::run_result r = e2e::run(o);
        EXPECT_EQ(0, r.exit_code) << c.cluster;
        EXPECT_NE(std::string::npos, r.out.find(c.footer)) << c.cluster << "\n" << r.out;
    }
}

// Fault: the host bindings' containers threw std::bad_alloc when the heap ran out (the
// short names of a large folder, -l), and the program aborted with a core dump instead of
// ending with exit code 1 and "Out of memory". With read-ahead workers on, a run that ran
// out while they made a folder's entries (long names) or read the tree's folders (-d)
// ended in SIGSEGV or SIGABRT: the exit destroyed what the workers used, and a worker's
// failed allocation terminated. Under every address-space limit the run that lets it start
// ends with 0, or with 1 and that message.
TEST_F(Robustness, ExhaustedHeapInTheHostBindingsEndsWithCodeOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than any limit here";
#else
    for (int i = 0; i < 20000; ++i) {
        std::string name = tmp / ("drive/g" + std::to_string(i));
        close(open(name.c_str(), O_CREAT | O_WRONLY, 0644));
    }
    // A tree of 400 folders of 10 files each, for the walk's workers.
    for (int i = 0; i < 400; ++i) {
        std::string folder = tmp / ("drive/w" + std::to_string(i));
        mkdir(folder.c_str(), 0755);
        for (int j = 0; j < 10; ++j) close(open((folder + "/f" + std::to_string(j)).c_str(), O_CREAT | O_WRONLY, 0644));
    }
    e2e::run_options o = options({});
    o.env["ZAVL_READ_AHEAD"] = "6";
    std::vector<std::string> env = e2e::detail::child_environment(o);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string out_name = tmp / "out.txt";
    // Runs the program under an address-space limit; its exit code, standard output in out.
    auto run_limited = [&](rlim_t limit, std::vector<std::string> args, std::string* out) {
        args.insert(args.begin(), o.program);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out_fd = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out_fd < 0) return -1;
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out_fd, 1);
            int null_fd = open("/dev/null", O_RDWR);
            dup2(null_fd, 0);
            dup2(null_fd, 2);
            if (chdir(o.cwd.c_str()) != 0) _exit(126);
            rlimit r{limit, limit};
            setrlimit(RLIMIT_AS, &r);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out_fd);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        *out = e2e::read_file(out_name);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    // The least limit under which the program starts at all and shows its help: below it
    // the loader or the C++ library's own start-up fails before the program runs.
    std::string out;
    rlim_t base = 4000 * 1024;
    while (base < rlim_t{256} * 1024 * 1024 && run_limited(base, {"-?"}, &out) != 0) base += 250 * 1024;
    ASSERT_LT(base, rlim_t{256} * 1024 * 1024);
    struct case_ {
        std::vector<std::string> args;
        std::string shown;   // a line that a whole run writes
    };
    const std::vector<case_> cases = {
        {{"-bl", "T:\\*.*"}, "g19999\n"},
        {{"-b", "T:\\*.*"}, "g19999\n"},
        {{"-kpd", "T:\\"}, "w399"},
    };
    for (const case_& c : cases) {
        int completed = 0;
        for (rlim_t limit = base; limit <= base + 8000 * 1024; limit += 250 * 1024) {
            int code = run_limited(limit, c.args, &out);
            EXPECT_TRUE(code == 0 || code == 1) << c.args[0] << " " << limit / 1024 << " KiB: " << code;
            // The tree's title may stand before it; the message is the last line.
            const std::string message = "Out of memory\n";
            bool ends_with_message = out.size() >= message.size() &&
                                     out.compare(out.size() - message.size(), message.size(), message) == 0;
            if (code == 1) EXPECT_TRUE(ends_with_message) << c.args[0] << " " << limit / 1024 << " KiB:\n" << out;
            if (code == 0) {
                ++completed;
                EXPECT_NE(std::string::npos, out.find(c.shown)) << c.args[0] << " " << limit / 1024 << " KiB";
            }
        }
        EXPECT_GT(completed, 0) << c.args[0];
    }
#endif
}

// Specifications of every odd shape end with 0 or 2, never a crash.
TEST_F(Robustness, OddSpecificationsEndCleanly) {
    e2e::make_file(tmp / "drive/a.txt", 1);
    struct case_ {
        std::string spec;
        int code;
    };
    const std::vector<case_> cases = {
        {"C:", 0}, {"C:\\", 0}, {"\\\\", 0}, {"..\\..\\..\\..", 0}, {"*.*.*", 0},
        {"????????.???", 0}, {"\"", 0}, {"x:", 2}, {"C:\\nonexistent\\*.*", 0}, {"T:", 0},
        {"T:\\..\\..\\*.*", 0}, {"1:", 2}, {"T:\\:", 2}, {"", 0}, {"...", 2},
        {"T:\\*.*\\*.*", 0}, {std::string(5000, '?'), 2}, {std::string(5000, '\\'), 0},
        {"T:" + std::string(5000, '\\'), 0}, {"T:\\" + std::string(100000, 'a'), 2},
        {std::string(100000, '"'), 2}, {"/dev/null", 0},
    };
    for (const case_& c : cases) {
        e2e::run_result r = run({"-b", c.spec});
        EXPECT_EQ(c.code, r.exit_code) << c.spec.substr(0, 40);
    }
}

// Arguments of every odd shape and count: each run ends by itself with 0, 1 or 2.
TEST_F(Robustness, HostileArgumentsEndCleanly) {
    e2e::make_file(tmp / "drive/a.txt", 1);
    std::string big(100 * 1024, 'a');
    const std::vector<std::vector<std::string>> cases = {
        {"!" + big, "T:\\*.*"},
        {"!a." + big, "T:\\*.*"},
        {"-b", "[" + big, "]" + big, "T:\\*.*"},
        {"-" + big},
        {"-o" + big},
        {"-" + std::string(100000, 'o')},
        {"-" + std::string(100000, '-')},
        {"-abcdefghijklmnopqrstuvwxyz1234567890?"},
        {"-ooo", "-o", "-o1o2", "-?v", "-iv", "-di", "-bq", "-xd", "-55", "T:\\*.*"},
        {"[", "]", "!", "-", "T:\\*.*"},
        {"-b", "[\x1b[2J", "]\x07", "T:\\*.*"},
    };
    for (const auto& args : cases) {
        e2e::run_result r = run(args);
        EXPECT_TRUE(ends_cleanly(r.exit_code)) << args[0].substr(0, 40) << " -> " << r.exit_code;
    }
    std::vector<std::string> many(100000, "T:\\*.*");
    e2e::run_result r = run(many);
    EXPECT_EQ(0, r.exit_code);
    EXPECT_NE(std::string::npos, r.out.find("\n1 files totalling 1 bytes"));   // one group
    std::vector<std::string> exclusions(100000, "!.c");
    exclusions.push_back("T:\\*.*");
    EXPECT_EQ(0, run(exclusions).exit_code);
}

// Junk in the environment variable, in zavl.ini and in the mapped drives.
TEST_F(Robustness, JunkSettingsEndCleanly) {
    e2e::make_file(tmp / "drive/a.txt", 1);
    std::string binary;
    for (int i = 0; i < 70000; ++i) binary.push_back(static_cast<char>((i * 7919 + i / 256) & 0xFF));
    std::string no_nul = binary;
    for (char& c : no_nul) {
        if (c == 0) c = 'x';
    }
    const std::vector<std::string> variables = {
        no_nul.substr(0, 60000), std::string(100000, '['), std::string(100000, '!'),
        std::string(60001, '"'), "\r-d\r", "-" + std::string(50000, 'k'),
    };
    for (const std::string& value : variables) {
        e2e::run_options o = options({"T:\\*.*"});
        o.env["ZAVL"] = value;
        EXPECT_TRUE(ends_cleanly(e2e::run(o).exit_code)) << value.substr(0, 20);
    }
    std::string ini_lines;
    for (int i = 0; i < 2000; ++i) {
        ini_lines += "*." + std::string(static_cast<size_t>(i % 700), 'x') + "=" + std::to_string(i - 5) + "\n";
        ini_lines += "sort=99999999999999999999\nformat=-1\ntree" + std::to_string(i % 40) + "=0x\n";
        ini_lines += std::string(static_cast<size_t>(i % 5000), '=') + "\n!" + std::string(300, '-') + "dk\n";
    }
    const std::vector<std::string> files = {binary, ini_lines, std::string(1000000, 'x'),
                                            std::string(100000, '\r') + std::string(1000, '\0')};
    for (const std::string& content : files) {
        std::string ini = tmp / "cwd/zavl.ini";
        e2e::make_file(ini, content.size(), 0, content);
        e2e::run_result r = run({"T:\\*.*"});
        EXPECT_TRUE(ends_cleanly(r.exit_code)) << content.substr(0, 20);
        r = run({"-d", "T:\\*.*"});
        EXPECT_TRUE(ends_cleanly(r.exit_code)) << content.substr(0, 20);
        fs::remove(ini);
    }
    std::string drive = tmp / "drive";
    const std::vector<std::string> mappings = {
        ";;;;;;", "=", "T=", "T", "TT=/tmp", "1=" + drive, "[=" + drive, "C=" + drive,
        "T=/nonexistent", "T=relative", "T=/dev/null", "T=" + drive + ",cluster=0",
        "T=" + drive + ",cluster=-1,total=-5,free=-7", "T=" + drive + ",total=18446744073709551616",
        "T=" + drive + ",free=1000,total=10", "T=" + drive + ",,,,,bogus=1,=,",
        "T=" + drive + ",label=" + std::string(100000, 'L'), "T=" + drive + ",label=\x1b]0;t\x07",
        std::string(100000, ';'), "T=" + drive + ";T=/tmp;T=/",
    };
    for (const std::string& mapping : mappings) {
        for (const char* action : {"-i", "T:\\*.*", "-d"}) {
            e2e::run_options o = options({action});
            o.env["ZAVL_DRIVES"] = mapping;
            if (std::string(action) == "-d") o.args.push_back("T:\\*.*");
            EXPECT_TRUE(ends_cleanly(e2e::run(o).exit_code)) << mapping.substr(0, 40) << " " << action;
        }
    }
}

// A tree 200 levels deep and one whose paths pass the host's path capacity.
TEST_F(Robustness, DeepTreesEndCleanly) {
    std::string path = tmp / "drive/d200";
    for (int i = 0; i < 200; ++i) path += "/l" + std::to_string(i);
    e2e::make_file(path + "/leaf.txt", 100);
    int fd = open((tmp / "drive").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    std::string part(250, 'n');
    std::vector<int> fds;
    for (size_t length = (tmp / "drive").size(); length < 4700; length += 251) {
        ASSERT_EQ(0, mkdirat(fd, part.c_str(), 0755));
        close(openat(fd, (part + "/f.txt").c_str(), O_CREAT | O_WRONLY, 0644));
        fds.push_back(fd);
        fd = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
    }
    close(fd);
    // Long names stop where the tree's path would outgrow its buffer; short names keep the
    // path short, and the host then cannot open the folder whose whole host path is too
    // long. Either way that folder counts as empty, is reported, and the run ends with 2.
    struct row {
        std::vector<std::string> args;
        int code;
    };
    const std::vector<row> rows = {
        {{"-d", "T:\\*.*"}, 2}, {{"-da", "T:\\*.*"}, 2}, {{"-dl", "T:\\*.*"}, 2}, {{"-dq", "T:\\*.*"}, 2},
        {{"T:\\d200\\l0\\l1\\*.*"}, 0}, {{"-b", "T:\\" + part + "\\" + part + "\\*.*"}, 0},
    };
    for (const row& r : rows) {
        e2e::run_result result = run(r.args);
        EXPECT_EQ(r.code, result.exit_code) << r.args[0] << "\n" << result.err;
        if (r.code == 2) EXPECT_NE(std::string::npos, result.err.find(": File name too long\n")) << result.err;
    }
    // The tree's path of 4,096 bytes holds "T:\", sixteen of the folders and "\*.*": the
    // seventeenth is the one reported, by its whole path.
    ASSERT_GE(fds.size(), 17u);
    std::string unfit = "T:";
    for (int level = 0; level < 17; ++level) unfit += "\\" + part;
    EXPECT_EQ("FindFirst: " + unfit + ": File name too long\n", run({"-d", "T:\\*.*"}).err);
    // The last folders are deeper than a path can name: take them down one level at a time.
    for (size_t i = fds.size(); i-- > 0;) {
        unlinkat(fds[i], (part + "/f.txt").c_str(), 0);
        unlinkat(fds[i], part.c_str(), AT_REMOVEDIR);
        close(fds[i]);
    }
}

}  // namespace
