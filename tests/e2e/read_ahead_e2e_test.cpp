// The read-ahead never changes what the program writes: build/zavl with its worker threads
// off (ZAVL_READ_AHEAD=off) and with several, on trees with links, folders it may not read,
// huge folders and a low descriptor limit, and on a tree that another process changes while
// it is scanned.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using e2e::temp_dir;

constexpr unsigned long CLUSTER = 4096;
constexpr unsigned long long TOTAL = 1073741824ull, FREE = 536870912ull;

// The settings compared: no workers, one, and more than the machine may have.
const char* const SETTINGS[] = {"off", "1", "4", "12"};

// A folder's change time must be older than the read-ahead's guard before its readings can
// be taken at all; trees made by a test wait that long once.
void let_it_age() { std::this_thread::sleep_for(std::chrono::seconds(3)); }

class ReadAheadEndToEnd : public ::testing::Test {
protected:
    temp_dir dir;
    std::string drive;

    void SetUp() override {
        drive = dir / "drive";
        e2e::make_dir(drive);
        e2e::make_dir(dir / "cwd");
        e2e::make_dir(dir / "config");
        chmod(dir.path().c_str(), 0755);
    }
    e2e::run_result run(const std::vector<std::string>& args, const char* setting, int user = -1,
                        rlim_t open_files = 0) {
        e2e::run_options o;
        o.args = args;
        o.cwd = dir / "cwd";
        o.env["XDG_CONFIG_HOME"] = dir / "config";
        o.env["HOME"] = dir.path();
        o.env["ZAVL_DRIVES"] = e2e::mapped_drive('T', drive, "FIXTURE", CLUSTER, TOTAL, FREE);
        o.env["ZAVL_READ_AHEAD"] = setting;
        o.user = user;
        o.open_files_limit = open_files;
        return e2e::run(o);
    }
    // Every setting gives the output, messages and exit code of the first.
    void expect_same_for_every_setting(const std::vector<std::string>& args, int user = -1,
                                       rlim_t open_files = 0,
                                       const std::vector<const char*>& settings = {std::begin(SETTINGS),
                                                                                   std::end(SETTINGS)}) {
        e2e::run_result plain = run(args, settings[0], user, open_files);
        ASSERT_LT(plain.exit_code, 3) << plain.err;
        ASSERT_FALSE(plain.out.empty());
        for (size_t i = 1; i < settings.size(); ++i) {
            const char* setting = settings[i];
            e2e::run_result r = run(args, setting, user, open_files);
            EXPECT_EQ(plain.exit_code, r.exit_code) << setting;
            EXPECT_EQ(plain.err, r.err) << setting;
            EXPECT_TRUE(plain.out == r.out) << "ZAVL_READ_AHEAD=" << setting << " changed the output of "
                                            << args[0] << " " << args[1];
        }
    }
    std::string at(const std::string& path) const { return drive + "/" + path; }

    // Folders of every kind the walk meets, files of assorted sizes and names.
    void make_mixed_tree() {
        for (int a = 0; a < 30; ++a) {
            std::string top = "wide" + std::to_string(a);
            for (int f = 0; f < 40; ++f) e2e::make_file(at(top + "/f" + std::to_string(f)), a * 1000 + f * 37);
            for (int b = 0; b < 3; ++b) e2e::make_file(at(top + "/s" + std::to_string(b) + "/g"), b * 5000 + a);
        }
        e2e::make_dir(at("deep"));
        e2e::make_chain(at("deep"), 300);
        for (int i = 0; i < 5000; ++i) e2e::make_file(at("many/n" + std::to_string(i)), i % 977);
        for (const char* sub : {"many/in_a", "many/in_b", "many/in_c"}) e2e::make_file(at(std::string(sub) + "/x"), 12345);
        e2e::make_dir(at("links"));
        symlink("../wide1", at("links/to_folder").c_str());
        symlink("no such thing", at("links/dangling").c_str());
        symlink("loop", at("links/loop").c_str());
        symlink("../many/n7", at("links/to_file").c_str());
        mkfifo(at("links/pipe").c_str(), 0644);
        e2e::make_file(at("names/.hidden/h"), 3);
        e2e::make_file(at("names/back\\slash/never"), 99);
        e2e::make_file(at("names/tab\there/t"), 4);
        e2e::make_file(at("names/caf\xc3\xa9/c"), 5);
    }
};

TEST_F(ReadAheadEndToEnd, TreeAndHugeListingAreTheSameWithAndWithout) {
    make_mixed_tree();
    expect_same_for_every_setting({"-kpd", "T:\\"});
    expect_same_for_every_setting({"-kp1", "T:\\many"});
    let_it_age();   // now the workers' readings can be taken
    expect_same_for_every_setting({"-kpd", "T:\\"});
    expect_same_for_every_setting({"-kpds", "T:\\"});
    expect_same_for_every_setting({"-kpdj", "T:\\wide3\\*.*"});
    expect_same_for_every_setting({"-kp1", "T:\\many"});
    expect_same_for_every_setting({"-kp4", "T:\\many\\n1*.*"});
    // Short names: the folder's statx calls in batches while its aliases are made, a
    // pattern that needs the aliases, the tree.
    expect_same_for_every_setting({"-kp1l", "T:\\many"});
    expect_same_for_every_setting({"-kp1l", "T:\\many\\N1*.*"});
    expect_same_for_every_setting({"-kpdl", "T:\\"});
}

TEST_F(ReadAheadEndToEnd, FoldersThatCannotBeReadAreTheSameWithAndWithout) {
    int user = e2e::unprivileged_user();
    if (user < 0 && geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    make_mixed_tree();
    // Not readable; readable but not searchable; searchable but not readable; and a readable
    // folder below an unreadable one.
    e2e::make_file(at("shut/none/f"), 10);
    e2e::make_file(at("shut/list_only/f"), 20);
    e2e::make_dir(at("shut/list_only/sub"));
    e2e::make_file(at("shut/pass_only/f"), 30);
    e2e::make_file(at("shut/pass_only/open/f"), 40);
    // Names enough for several blocks, none of them to be looked at: their statx calls fail
    // in the workers' batches.
    for (int i = 0; i < 3000; ++i) e2e::make_file(at("shut/big_list_only/n" + std::to_string(i)), 1);
    chmod(at("shut/none").c_str(), 0);
    chmod(at("shut/list_only").c_str(), 0444);
    chmod(at("shut/big_list_only").c_str(), 0444);
    chmod(at("shut/pass_only").c_str(), 0111);
    chmod(drive.c_str(), 0755);
    let_it_age();
    e2e::run_result plain = run({"-kpd", "T:\\"}, "off", user);
    EXPECT_NE(std::string::npos, plain.err.find("Permission denied")) << plain.err;
    expect_same_for_every_setting({"-kpd", "T:\\"}, user);
    expect_same_for_every_setting({"-kp1", "T:\\shut\\list_only"}, user);
    expect_same_for_every_setting({"-kp1", "T:\\shut\\big_list_only"}, user);
}

// Every level holds a second folder, so the walk wants a descriptor for each level it has
// not finished: many more than 24 allow.
TEST_F(ReadAheadEndToEnd, TreeUnderALowDescriptorLimitIsTheSameWithAndWithout) {
    std::string path = "d";
    for (int level = 0; level < 120; ++level) {
        e2e::make_file(at(path + "/side/f"), static_cast<unsigned long long>(level));
        path += "/d";
    }
    e2e::make_file(at(path + "/end"), 1);
    let_it_age();
    expect_same_for_every_setting({"-kpd", "T:\\"}, -1, 24);
}

// Under a limit barely above what the program needs besides, the walk keeps fewer
// descriptors or none and the workers none ahead, so that no folder's open fails: every
// folder is read, with no message, with the workers and without.
TEST_F(ReadAheadEndToEnd, TreeUnderAVeryLowDescriptorLimitReadsEveryFolder) {
    std::string path = "d";
    for (int level = 0; level < 30; ++level) {
        for (int side = 0; side < 8; ++side) {
            e2e::make_file(at(path + "/side" + std::to_string(side) + "/in/f"), static_cast<unsigned long long>(level));
        }
        path += "/d";
    }
    e2e::make_file(at(path + "/end"), 1);
    let_it_age();
    for (rlim_t limit : {12, 16, 20}) {
        for (const char* setting : SETTINGS) {
            e2e::run_result r = run({"-kpd", "T:\\"}, setting, -1, limit);
            EXPECT_EQ(0, r.exit_code) << "limit " << limit << ", ZAVL_READ_AHEAD=" << setting;
            EXPECT_EQ("", r.err) << "limit " << limit << ", ZAVL_READ_AHEAD=" << setting;
        }
        expect_same_for_every_setting({"-kpd", "T:\\"}, -1, limit);
    }
}

// A million entries (fewer in the slower sanitizer builds): the listing reads the names in
// blocks while the workers stat them in batches; the tree's read-ahead reads the first part
// of the folder and the search the rest. Most entries are hard links to sixteen files (a
// link is made faster than a file), one in 101 a file of its own size.
TEST_F(ReadAheadEndToEnd, MillionEntryFolderIsTheSameWithAndWithout) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const long entries = 200000;
#else
    const long entries = 1000000;
#endif
    const int bases = 16;   // 62,500 links each at most: below ext4's 65,000
    e2e::make_dir(at("huge"));
    for (int b = 0; b < bases; ++b) e2e::make_file(at("base" + std::to_string(b)), static_cast<unsigned long long>(b) * 1000);
    int top = open(drive.c_str(), O_RDONLY | O_DIRECTORY);
    int folder = open(at("huge").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_TRUE(top >= 0 && folder >= 0);
    for (long i = 0; i < entries; ++i) {
        std::string name = "e" + std::to_string(i * 7919 % entries) + (i % 3 ? ".txt" : ".dat");
        if (i % 101 == 0) {
            int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << name;
            ASSERT_EQ(0, ftruncate(fd, i));
            close(fd);
        } else {
            std::string base = "base" + std::to_string(i % bases);
            ASSERT_EQ(0, linkat(top, base.c_str(), folder, name.c_str(), 0)) << name;
        }
    }
    close(folder);
    close(top);
    e2e::make_file(at("huge/sub/x"), 77);
    let_it_age();
    const std::vector<const char*> settings = {"off", "4"};
    expect_same_for_every_setting({"-kpd", "T:\\"}, -1, 0, settings);
    e2e::run_result plain = run({"-kpz1", "T:\\huge"}, "off");
    ASSERT_EQ(0, plain.exit_code) << plain.err;
    // The title, heading and footer, the folder sub and every entry.
    EXPECT_EQ(static_cast<size_t>(entries) + 8, e2e::lines_of(plain.out).size());
    e2e::run_result ahead = run({"-kpz1", "T:\\huge"}, "4");
    EXPECT_TRUE(plain.out == ahead.out);
    // Short names: the batches of a huge alias table.
    e2e::run_result short_plain = run({"-kpz1l", "T:\\huge"}, "off");
    ASSERT_EQ(0, short_plain.exit_code) << short_plain.err;
    EXPECT_EQ(static_cast<size_t>(entries) + 8, e2e::lines_of(short_plain.out).size());
    e2e::run_result short_ahead = run({"-kpz1l", "T:\\huge"}, "4");
    EXPECT_TRUE(short_plain.out == short_ahead.out);
}

// ---- a tree that changes while it is scanned ----

// The tree lines of a plain tree (between the heading's last frame line and the closing
// one) as full paths with their four sizes: a line's branch characters give its depth.
std::map<std::string, std::string> tree_rows(const std::string& out, std::vector<std::string>* duplicates) {
    std::vector<std::string> lines = e2e::lines_of(out);
    std::map<std::string, std::string> rows;
    std::vector<std::string> path;
    int frames = 0;
    for (const std::string& line : lines) {
        if (line.compare(0, 3, "\u2550") == 0) {
            ++frames;
            continue;
        }
        if (frames != 2) continue;
        size_t at = 0, depth = 0;
        for (;;) {
            if (line.compare(at, 3, "\u2502") == 0 || line.compare(at, 3, "\u251C") == 0 ||
                line.compare(at, 3, "\u2514") == 0) {
                at += 3;
            } else if (line[at] == ' ') {
                at += 1;
            } else {
                break;
            }
            ++depth;
        }
        size_t end = line.find(' ', at);
        std::string name = line.substr(at, end - at);
        path.resize(depth);
        path.push_back(name);
        std::string full;
        for (const std::string& part : path) full += "/" + part;
        if (rows.count(full)) duplicates->push_back(full);
        rows[full] = line.substr(end);
    }
    return rows;
}

// The churn: a process that creates and removes files and folders below churn/ until it is
// stopped, from names of a known set: c<N> folders with files f<N> and a folder inner, and
// renames among them. It is stopped when the object goes.
class churn_process {
public:
    explicit churn_process(const std::string& churn) : pid_(fork()) {
        if (pid_ == 0) churn_forever(churn);
    }
    ~churn_process() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    churn_process(const churn_process&) = delete;
    churn_process& operator=(const churn_process&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_;
    [[noreturn]] static void churn_forever(const std::string& churn);
};

void churn_process::churn_forever(const std::string& churn) {
    unsigned n = 1;
    for (;;) {
        n = n * 1103515245u + 12345u;
        std::string folder = churn + "/c" + std::to_string(n / 65536 % 40);
        std::string file = folder + "/f" + std::to_string(n / 1024 % 30);
        switch (n / 16 % 6) {
        case 0: mkdir(folder.c_str(), 0755); break;
        case 1: close(open(file.c_str(), O_WRONLY | O_CREAT, 0644)); break;
        case 2: unlink(file.c_str()); break;
        case 3: mkdir((folder + "/inner").c_str(), 0755); break;
        case 4: rmdir((folder + "/inner").c_str()); break;
        case 5: rename(file.c_str(), (churn + "/c" + std::to_string(n / 8 % 40) + "/f" +
                                      std::to_string(n / 4 % 30)).c_str());
                break;
        }
        if (n % 64 == 0) {
            // An empty folder goes now and then (its files first).
            for (int f = 0; f < 30; ++f) unlink((folder + "/f" + std::to_string(f)).c_str());
            rmdir((folder + "/inner").c_str());
            rmdir(folder.c_str());
        }
    }
}

bool churn_name(const std::string& path) {
    // /<root>/churn, /<root>/churn/c<N>, /<root>/churn/c<N>/inner
    const std::string base = "/<root>/churn";
    if (path == base) return true;
    if (path.compare(0, base.size() + 2, base + "/c") != 0) return false;
    size_t digits = base.size() + 2, end = path.find('/', digits);
    std::string number = path.substr(digits, end == std::string::npos ? std::string::npos : end - digits);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) >= 40)
        return false;
    return end == std::string::npos || path.substr(end) == "/inner";
}

TEST_F(ReadAheadEndToEnd, TreeChangedWhileScannedHasNoDuplicateAndNothingMadeUp) {
    for (int a = 0; a < 12; ++a) {
        for (int f = 0; f < 25; ++f) e2e::make_file(at("stable/s" + std::to_string(a) + "/f" + std::to_string(f)), a * 100 + f);
        e2e::make_file(at("stable/s" + std::to_string(a) + "/inner/g"), a);
    }
    for (int c = 0; c < 40; c += 2) e2e::make_file(at("churn/c" + std::to_string(c) + "/f0"), 0);
    let_it_age();
    std::vector<std::string> no_duplicates;
    std::map<std::string, std::string> quiet = tree_rows(run({"-kpd", "T:\\"}, "off").out, &no_duplicates);
    ASSERT_TRUE(no_duplicates.empty());
    ASSERT_EQ(1u, quiet.count("/<root>/stable/s11/inner"));
    churn_process churn(at("churn"));
    ASSERT_TRUE(churn.started());
    for (int round = 0; round < 12; ++round) {
        const char* setting = SETTINGS[round % 4];
        e2e::run_result r = run({"-kpd", "T:\\"}, setting);
        ASSERT_TRUE(r.exit_code == 0 || r.exit_code == 2) << setting << " " << r.exit_code << "\n" << r.err;
        std::vector<std::string> duplicates;
        std::map<std::string, std::string> rows = tree_rows(r.out, &duplicates);
        EXPECT_TRUE(duplicates.empty()) << setting << ": " << duplicates.front();
        for (const auto& [path, sizes] : quiet) {
            if (path.compare(0, 14, "/<root>/stable") != 0) continue;
            EXPECT_EQ(sizes, rows[path]) << setting << ": " << path;
        }
        for (const auto& [path, sizes] : rows) {
            if (path == "/<root>" || path.compare(0, 14, "/<root>/stable") == 0) continue;
            EXPECT_TRUE(churn_name(path)) << setting << ": a folder that was never there: " << path;
        }
    }
}

}  // namespace
