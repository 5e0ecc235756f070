// Walks made the way the tree scan makes them (each folder read through, then its folders in
// the order found), on a real folder mapped to drive T:, for the tests of the tree walk's
// searches with read-ahead workers and without them.
#pragma once
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "host/host_folder.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"
#include "scan/read_ahead_host.h"
#include "scan/walk_host.h"

typedef std::function<void(const std::string&)> before_entering;

inline int open_descriptors() {
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
    closedir(dir);
    return count - 1;   // the listing's own
}

inline std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}

// One line per folder, in the order the tree scan reads them: its path, its files' count and
// bytes, and its folders; or that it could not be read.
inline void walk_folder(const std::string& folder, const before_entering& hook, std::vector<std::string>* lines) {
    if (hook) hook(folder);
    lfn_find_data data;
    uint16_t handle = lfn_find_first((folder + "\\*.*").c_str(), 0, 0xFF, &data);
    if (handle == 0) {
        lines->push_back(folder + " cannot be read");
        return;
    }
    std::vector<std::string> folders;
    unsigned long files = 0;
    unsigned long long bytes = 0;
    do {
        std::string name = data.name;
        if (data.attributes & ATTR_DIRECTORY) {
            // A name with a backslash names no DOS path: the tree does not go into it.
            if (name != "." && name != ".." && name.find('\\') == std::string::npos) folders.push_back(name);
        } else {
            ++files;
            bytes += (static_cast<unsigned long long>(data.size_high) << 32) | data.size_low;
        }
    } while (lfn_find_next(handle, &data) == 0);
    lfn_find_close(handle);
    lines->push_back(folder + " files " + std::to_string(files) + " bytes " + std::to_string(bytes) + " folders " +
                     joined(folders));
    for (const std::string& name : folders) walk_folder(folder + "\\" + name, hook, lines);
}

inline std::vector<std::string> walk(uint8_t plan, const before_entering& hook = nullptr) {
    std::vector<std::string> lines;
    plan_searches(plan);
    walk_folder("T:", hook, &lines);
    plan_searches(PLAN_LISTING);
    return lines;
}

// The line of a folder up to its list of folders (their order is the file system's).
inline std::string counts_of(const std::vector<std::string>& lines, const std::string& path) {
    for (const std::string& line : lines) {
        if (line.compare(0, path.size() + 1, path + " ") == 0) return line.substr(0, line.find(" folders"));
    }
    return "none";
}

inline void make_sized(const host_folder& folder, const std::string& name, off_t size) {
    folder.make_file(name);
    if (truncate(folder.at(name).c_str(), size) != 0) ADD_FAILURE() << "cannot size " << name;
}

// Deep, and two folders on every level: the walk keeps a descriptor for every level whose
// second folder is still to come, more than the limit allows; those folders are opened by
// their paths, the walk gives the listing's lines and every descriptor back.
inline void expect_deep_tree_walked_under_a_few_descriptors(const host_folder& folder) {
    std::string path;
    for (int level = 0; level < 150; ++level) {
        path += (path.empty() ? "" : "/") + std::string("d");
        folder.make_dir(path);
        folder.make_dir(path + "_side");
        make_sized(folder, path + "_side/f", level);
    }
    std::vector<std::string> listing = walk(PLAN_LISTING);
    ASSERT_EQ(301u, listing.size());
    int open_before = open_descriptors();
    rlimit old_limit;
    getrlimit(RLIMIT_NOFILE, &old_limit);
    rlimit low = {40, old_limit.rlim_max};
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &low));
    std::vector<std::string> walked = walk(PLAN_TREE_WALK);
    setrlimit(RLIMIT_NOFILE, &old_limit);
    EXPECT_EQ(listing, walked);
    EXPECT_EQ(open_before, open_descriptors()) << "the walk gave every descriptor back";
}

// Pins the test to the first of its processors with the read-ahead's own choice of workers
// (none on one core until the readings wait for the disk), keeping its processors in all.
// False, with the processors given back, when the process counted its workers before.
inline bool on_one_core_with_no_worker_yet(cpu_set_t* all) {
    cpu_set_t one;
    if (sched_getaffinity(0, sizeof *all, all) != 0) {
        ADD_FAILURE() << "cannot read the processors";
        return false;
    }
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, all)) continue;
        CPU_SET(cpu, &one);
        break;
    }
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        ADD_FAILURE() << "cannot pin to one processor";
        return false;
    }
    unsetenv("ZAVL_READ_AHEAD");
    if (read_ahead_workers() == 0) return true;
    sched_setaffinity(0, sizeof *all, all);
    return false;
}

// A test's own folder as drive T:, with the read-ahead setting the test runs under (each
// test runs in a process of its own, so the setting holds from its first walk on).
class tree_walk_test : public ::testing::Test {
protected:
    explicit tree_walk_test(const char* read_ahead) : read_ahead_(read_ahead) {}
    host_folder folder;

    void SetUp() override {
        setenv("ZAVL_READ_AHEAD", read_ahead_, 1);
        setenv("ZAVL_DRIVES", ("T=" + folder.path()).c_str(), 1);
        reload_host_drive_table();
    }
    void TearDown() override {
        unsetenv("ZAVL_DRIVES");
        unsetenv("ZAVL_READ_AHEAD");
        reload_host_drive_table();
    }

private:
    const char* read_ahead_;
};
