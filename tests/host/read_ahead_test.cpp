// The tree walk's searches and the read-ahead under them, on real folders: a walk made the
// way the tree scan makes it (each folder read through, then its folders in the order found)
// must give under the tree plan, with workers reading ahead, what the listing plan gives
// without them, also when folders change during the walk, under a small descriptor limit
// and in folders of many entries.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_folder.h"
#include "host/tree_walks.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"
#include "scan/read_ahead_host.h"
#include "scan/walk_host.h"

namespace {

// A hook that waits a while when the walk enters the top folder's first folder (or the
// folder entered so many times), so that the workers have read the rest ahead (a busy
// machine may run them late).
before_entering give_workers_time(std::function<void()> then = nullptr, int at_entry = 2) {
    std::shared_ptr<int> entered = std::make_shared<int>(0);
    return [entered, then, at_entry](const std::string&) {
        if (++*entered != at_entry) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (then) then();
    };
}

// The blocks the calling thread has asked the disks for (what it found in memory counts none).
long blocks_this_thread_read() {
    struct rusage usage;
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : -1;
}

// A tree whose change times are older than the walk's guard, so that its readings can be
// checked (the wait is the price of a tree made by the test itself).
void let_it_age() { std::this_thread::sleep_for(std::chrono::seconds(CHANGE_GUARD_SECONDS + 1)); }

// The workers start with the first walk.
class ReadAhead : public tree_walk_test {
protected:
    ReadAhead() : tree_walk_test("4") {}
    // Tests that need workers say so (a process whose first walk came earlier may have none).
    bool have_workers() { return read_ahead_workers() > 0; }

    // Twenty folders of five files, each with two folders of three files, one of them with
    // a folder of its own.
    // WIDE_TOPS top folders, each with three folders below it: fewer folders than the
    // read-ahead's window holds (64), so that the workers can read every one ahead of the walk.
    static constexpr unsigned WIDE_TOPS = 15;
    void make_wide_tree() {
        for (unsigned a = 0; a < WIDE_TOPS; ++a) {
            std::string top = "dir" + std::to_string(a);
            folder.make_dir(top);
            for (int f = 0; f < 5; ++f) make_sized(folder, top + "/f" + std::to_string(f), a * 100 + f);
            for (int b = 0; b < 2; ++b) {
                std::string sub = top + "/sub" + std::to_string(b);
                folder.make_dir(sub);
                for (int f = 0; f < 3; ++f) make_sized(folder, sub + "/g" + std::to_string(f), 7 * f + b);
            }
            folder.make_dir(top + "/sub0/inner");
            make_sized(folder, top + "/sub0/inner/h", a);
        }
    }
};

TEST(ReadAheadSetting, WorkersFollowTheVariableAndTheCores) {
    struct row {
        const char* setting;
        unsigned cores;
        unsigned workers;
    };
    const row rows[] = {
        {nullptr, 1, 0},   {nullptr, 2, 1},   {nullptr, 4, 3},  {nullptr, 64, WORKER_CAP},
        {"off", 15, 0},    {"no", 15, 0},     {"0", 15, 0},       {"3", 1, 3},
        {"500", 2, WORKER_LIMIT},             {"", 4, 3},         {"many", 4, 3},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.workers, workers_for(r.setting, r.cores)) << (r.setting ? r.setting : "unset") << " " << r.cores;
    }
    const row later[] = {
        {nullptr, 1, DISK_WAIT_WORKERS}, {"", 1, DISK_WAIT_WORKERS}, {"many", 1, DISK_WAIT_WORKERS},
        {nullptr, 2, 0},  {nullptr, 15, 0},  {"off", 1, 0},  {"0", 1, 0},  {"3", 1, 0},
    };
    for (const row& r : later) {
        EXPECT_EQ(r.workers, disk_wait_workers_for(r.setting, r.cores))
            << "on disk waits: " << (r.setting ? r.setting : "unset") << " " << r.cores;
    }
    EXPECT_EQ("ZAVL_READ_AHEAD", read_ahead_variable_name("/usr/bin/zavl"));
    EXPECT_EQ("LS_READ_AHEAD", read_ahead_variable_name("/usr/local/bin/ls"));
}

// The processors a thread may run on.
cpu_set_t affinity_of_this_thread() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

// Runs on a thread of its own, which may end where it likes: pinned to one processor, set
// free again (it stays there until the scheduler moves it), and then asked to leave it.
TEST(ReadAheadPlacement, AWorkerLeavesItsMakersProcessorAndKeepsItsAffinity) {
    cpu_set_t all = affinity_of_this_thread();
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "needs two processors";
    int first = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
        if (CPU_ISSET(cpu, &all)) first = cpu;
    }
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(0, sched_setaffinity(0, sizeof one, &one));
        ASSERT_EQ(first, sched_getcpu());
        // Allowed on that one only: it stays, and so does its affinity.
        leave_processor(first);
        EXPECT_EQ(first, sched_getcpu());
        cpu_set_t now = affinity_of_this_thread();
        EXPECT_TRUE(CPU_EQUAL(&one, &now));
        // Free again but still there: it goes, to a processor it was allowed, and is allowed
        // all of them again.
        ASSERT_EQ(0, sched_setaffinity(0, sizeof all, &all));
        leave_processor(first);
        int went = sched_getcpu();
        EXPECT_NE(first, went);
        EXPECT_TRUE(CPU_ISSET(went, &all));
        now = affinity_of_this_thread();
        EXPECT_TRUE(CPU_EQUAL(&all, &now));
        // Not on the processor it is asked to leave, or asked to leave none: nothing changes.
        leave_processor(first);
        leave_processor(-1);
        now = affinity_of_this_thread();
        EXPECT_TRUE(CPU_EQUAL(&all, &now));
    }).join();
}

TEST_F(ReadAhead, TreePlanReadsWhatTheListingPlanReads) {
    make_wide_tree();
    folder.make_dir("odd");
    symlink("../dir1", folder.at("odd/to_folder").c_str());
    symlink("missing", folder.at("odd/dangling").c_str());
    mkfifo(folder.at("odd/pipe").c_str(), 0644);
    folder.make_dir("odd/.hidden");
    folder.make_dir("odd/back\\slash");
    make_sized(folder, "odd/back\\slash/never", 99);
    folder.make_dir("odd/line\nbreak");
    make_sized(folder, "odd/line\nbreak/in", 5);
    std::vector<std::string> listing = walk(PLAN_LISTING);
    ASSERT_EQ(1 + WIDE_TOPS * 4 + 3, listing.size());
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK));
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK)) << "a second walk in the same run";
}

TEST_F(ReadAhead, AnUnchangedTreeIsTakenFromTheWorkers) {
    if (!have_workers()) GTEST_SKIP() << "no read-ahead workers in this process";
    make_wide_tree();
    let_it_age();
    std::vector<std::string> listing = walk(PLAN_LISTING);
    walk_counts before = walk_counts_so_far();
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK, give_workers_time()));
    walk_counts after = walk_counts_so_far();
    EXPECT_GE(after.taken - before.taken, 40u);
    EXPECT_EQ(0u, after.refused - before.refused);
}

// On one core no worker runs while the folders come from memory; once the walk's readings
// wait for the disk (here every reading counts as one that did), workers read ahead, and the
// walk gives what it gave without them.
TEST_F(ReadAhead, OnOneCoreWorkersStartOnlyWhenTheReadingsWaitForTheDisk) {
    cpu_set_t all;
    if (!on_one_core_with_no_worker_yet(&all)) GTEST_SKIP() << "this process counted its workers before";
    make_wide_tree();
    let_it_age();
    std::vector<std::string> listing = walk(PLAN_LISTING);
    walk_counts before = walk_counts_so_far();
    // Two walks: more folders than the looks at the disk that would start the workers.
    static_assert((1 + WIDE_TOPS * 4) * 2 >= DISK_CHECK_FOLDERS * DISK_WAITS_TO_START, "too few folders");
    long blocks_before = blocks_this_thread_read();
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK));
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK, give_workers_time(nullptr, 4)));
    // Another program may drop the caches meanwhile (the tree is read from the disk then, and
    // workers rightly start): the walks came from memory only if this thread read no blocks.
    if (blocks_this_thread_read() == blocks_before) {
        EXPECT_EQ(0u, read_ahead_workers()) << "readings from memory start no worker";
        EXPECT_EQ(0u, walk_counts_so_far().taken - before.taken);
    } else {
        std::cout << "[ NOTE     ] the caches were dropped during the walks from memory: not checked\n";
    }

    count_readings_as_disk_waits(true);
    before = walk_counts_so_far();
    std::vector<std::string> walked = walk(PLAN_TREE_WALK, give_workers_time(nullptr, 4));
    count_readings_as_disk_waits(false);
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(listing, walked);
    EXPECT_EQ(unsigned{DISK_WAIT_WORKERS}, read_ahead_workers());
    walk_counts after = walk_counts_so_far();
    EXPECT_GE(after.taken - before.taken, 30u) << "the workers read the folders after the third ahead";
    EXPECT_EQ(0u, after.refused - before.refused);
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK)) << "and once more, the workers running from the start";
}

TEST_F(ReadAhead, NothingIsTakenFromFoldersChangedTooRecentlyToTell) {
    if (!have_workers()) GTEST_SKIP() << "no read-ahead workers in this process";
    make_wide_tree();
    std::vector<std::string> listing = walk(PLAN_LISTING);
    walk_counts before = walk_counts_so_far();
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK));
    EXPECT_EQ(0u, walk_counts_so_far().taken - before.taken);
}

// The folders are changed after the top folder was read, once the workers have read them
// all ahead: the walk must show the changes, as a walk without read-ahead does.
TEST_F(ReadAhead, FoldersChangedAfterTheyWereReadAheadAreReadAgain) {
    if (!have_workers()) GTEST_SKIP() << "no read-ahead workers in this process";
    make_wide_tree();
    let_it_age();
    auto change = give_workers_time([this] {
        make_sized(folder, "dir3/added", 1000);
        unlink(folder.at("dir4/f0").c_str());
        folder.make_dir("dir5/new");
        make_sized(folder, "dir5/new/inside", 2000);
        rename(folder.at("dir6/sub1").c_str(), folder.at("dir6/sub9").c_str());
        rename(folder.at("dir7/sub0/g0").c_str(), folder.at("dir8/moved").c_str());
    });
    walk_counts before = walk_counts_so_far();
    std::vector<std::string> walked = walk(PLAN_TREE_WALK, change);
    EXPECT_GE(walk_counts_so_far().refused - before.refused, 6u);
    EXPECT_EQ(walk(PLAN_LISTING), walked);
    EXPECT_EQ("T:\\dir3 files 6 bytes 2510", counts_of(walked, "T:\\dir3"));
    EXPECT_EQ("T:\\dir4 files 4 bytes 1610", counts_of(walked, "T:\\dir4"));
    EXPECT_EQ("T:\\dir5\\new files 1 bytes 2000", counts_of(walked, "T:\\dir5\\new"));
    EXPECT_EQ("T:\\dir6\\sub9 files 3 bytes 24", counts_of(walked, "T:\\dir6\\sub9"));
    EXPECT_EQ("none", counts_of(walked, "T:\\dir6\\sub1"));
    EXPECT_EQ("T:\\dir7\\sub0 files 2 bytes 21", counts_of(walked, "T:\\dir7\\sub0"));
    EXPECT_EQ("T:\\dir8 files 6 bytes 4010", counts_of(walked, "T:\\dir8"));
}

// Folders read ahead are swapped for others of the same name once their parent has been
// searched and before the walk enters them, one without subfolders and one with: the walk
// shows the folders now at those names, as a walk without read-ahead does, not the ones the
// workers read (their descriptors still open those).
TEST_F(ReadAhead, FoldersSwappedAfterTheyWereReadAheadShowTheNewOnes) {
    if (!have_workers()) GTEST_SKIP() << "no read-ahead workers in this process";
    make_wide_tree();
    host_folder outside;
    outside.make_dir("for_sub1");
    make_sized(outside, "for_sub1/a", 100);
    make_sized(outside, "for_sub1/b", 200);
    outside.make_dir("for_sub0");
    make_sized(outside, "for_sub0/c", 50);
    let_it_age();
    before_entering wait = give_workers_time();
    auto swap = [&](const std::string& at) {
        wait(at);
        for (const char* sub : {"sub0", "sub1"}) {
            if (at != std::string("T:\\dir9\\") + sub) continue;
            rename(folder.at(std::string("dir9/") + sub).c_str(), outside.at(std::string("old_") + sub).c_str());
            rename(outside.at(std::string("for_") + sub).c_str(), folder.at(std::string("dir9/") + sub).c_str());
        }
    };
    walk_counts before = walk_counts_so_far();
    std::vector<std::string> walked = walk(PLAN_TREE_WALK, swap);
    EXPECT_GE(walk_counts_so_far().refused - before.refused, 2u);
    EXPECT_EQ("T:\\dir9\\sub1 files 2 bytes 300", counts_of(walked, "T:\\dir9\\sub1"));
    EXPECT_EQ("T:\\dir9\\sub0 files 1 bytes 50", counts_of(walked, "T:\\dir9\\sub0"));
    EXPECT_EQ("none", counts_of(walked, "T:\\dir9\\sub0\\inner"));
    EXPECT_EQ(walk(PLAN_LISTING), walked);
}

TEST_F(ReadAhead, FolderRemovedBeforeTheWalkEntersItFailsAsWithout) {
    make_wide_tree();
    folder.make_dir("gone");
    let_it_age();
    auto remove = [this](const std::string& at) {
        if (at == "T:\\gone") rmdir(folder.at("gone").c_str());
    };
    std::vector<std::string> walked = walk(PLAN_TREE_WALK, remove);
    EXPECT_NE(walked.end(), std::find(walked.begin(), walked.end(), "T:\\gone cannot be read"));
}

TEST_F(ReadAhead, DeepTreeUnderAFewDescriptors) {
    expect_deep_tree_walked_under_a_few_descriptors(folder);
}

// More entries than a worker reads ahead in one go and than one block of names holds: the
// rest comes from the search, its statx calls in the workers' batches.
TEST_F(ReadAhead, FolderOfManyEntriesGivesEachOnce) {
    folder.make_dir("big");
    folder.make_dir("big/a_folder");
    unsigned long long bytes = 0;
    for (int i = 0; i < 12000; ++i) {
        make_sized(folder, "big/file" + std::to_string(i), i % 1000);
        bytes += static_cast<unsigned long long>(i % 1000);
    }
    folder.make_dir("big/z_folder");
    std::vector<std::string> listing = walk(PLAN_LISTING);
    ASSERT_EQ(4u, listing.size());
    EXPECT_EQ("T:\\big files 12000 bytes " + std::to_string(bytes), counts_of(listing, "T:\\big"));
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK));

    // The listing of the folder itself, every name once.
    lfn_find_data data;
    uint16_t handle = lfn_find_first("T:\\big\\*.*", 0, 0xFF, &data);
    ASSERT_NE(0, handle);
    std::vector<int> seen(12000);
    unsigned others = 0;
    do {
        std::string name = data.name;
        if (name.compare(0, 4, "file") == 0) {
            int i = std::stoi(name.substr(4));
            ++seen[static_cast<size_t>(i)];
            EXPECT_EQ(static_cast<uint32_t>(i % 1000), data.size_low) << name;
        } else {
            ++others;
        }
    } while (lfn_find_next(handle, &data) == 0);
    lfn_find_close(handle);
    EXPECT_EQ(4u, others);   // ".", "..", a_folder, z_folder
    EXPECT_EQ(std::vector<int>(12000, 1), seen);
}

// How often each name of a listing of the folder came, with the sizes found (a name that
// comes twice keeps its last size).
struct listed_names {
    std::map<std::string, int>      times;
    std::map<std::string, uint32_t> sizes;
};

listed_names list_folder(const std::string& spec) {
    listed_names listed;
    lfn_find_data data;
    uint16_t handle = lfn_find_first(spec.c_str(), 0, 0xFF, &data);
    if (handle == 0) return listed;
    do {
        ++listed.times[data.name];
        listed.sizes[data.name] = data.size_low;
    } while (lfn_find_next(handle, &data) == 0);
    lfn_find_close(handle);
    return listed;
}

// Folders whose names end inside the first block of names, fill it, or go a little past it
// into a second (a name "f" and four digits takes a 32-byte record: a block holds 1,024):
// the batches take over from the first name of a full first block, or from the second.
TEST_F(ReadAhead, EveryNameOnceAroundTheEndOfTheFirstBlock) {
    const int counts[] = {900, 1010, 1022, 1030, 1100, 2100};
    for (int count : counts) {
        std::string name = "n" + std::to_string(count);
        folder.make_dir(name);
        for (int i = 0; i < count; ++i) make_sized(folder, name + "/f" + std::to_string(1000 + i), i);
        listed_names listed = list_folder("T:\\" + name + "\\*.*");
        EXPECT_EQ(static_cast<size_t>(count) + 2, listed.times.size()) << count;
        for (int i = 0; i < count; ++i) {
            std::string file = "f" + std::to_string(1000 + i);
            EXPECT_EQ(1, listed.times[file]) << count << " " << file;
            EXPECT_EQ(static_cast<uint32_t>(i), listed.sizes[file]) << count << " " << file;
        }
    }
}

// Another thread makes and removes files in a huge folder while the search reads its names
// and the workers stat them: every file that stays is listed once with its size, a file
// that comes and goes at most once and with its size (it comes whole, renamed in), and
// nothing else.
TEST_F(ReadAhead, FolderChangedWhileItsBatchesAreStatedLosesAndRepeatsNothing) {
    const int stable = 20000, churned = 400;
    folder.make_dir("big");
    for (int i = 0; i < stable; ++i) make_sized(folder, "big/s" + std::to_string(i), i % 1000);
    struct churning {
        std::atomic<bool> stop{false};
        std::thread       thread;
        ~churning() {
            stop = true;
            thread.join();
        }
    } churn;
    churn.thread = std::thread([this, &churn] {
        for (unsigned round = 0; !churn.stop.load(); ++round) {
            for (int i = 0; i < churned; ++i) {
                std::string name = "big/c" + std::to_string(i);
                if ((round + static_cast<unsigned>(i)) % 2 == 0) {
                    unlink(folder.at(name).c_str());
                    continue;
                }
                folder.make_file("whole", "abc");
                rename(folder.at("whole").c_str(), folder.at(name).c_str());
            }
        }
    });
    for (int round = 0; round < 6; ++round) {
        listed_names listed = list_folder("T:\\big\\*.*");
        for (int i = 0; i < stable; ++i) {
            std::string file = "s" + std::to_string(i);
            ASSERT_EQ(1, listed.times[file]) << "round " << round << " " << file;
            EXPECT_EQ(static_cast<uint32_t>(i % 1000), listed.sizes[file]) << file;
        }
        for (const auto& [name, times] : listed.times) {
            if (name[0] == 's' || name == "." || name == "..") continue;
            EXPECT_EQ('c', name[0]) << "a name that was never there: " << name;
            EXPECT_EQ(1, times) << name;
            EXPECT_EQ(3u, listed.sizes[name]) << name;
        }
    }
}

TEST_F(ReadAhead, SearchClosedEarlyInAHugeFolderLeavesNothingBehind) {
    folder.make_dir("big");
    for (int i = 0; i < 6000; ++i) folder.make_file("big/f" + std::to_string(i));
    int open_before = open_descriptors();
    for (int round = 0; round < 3; ++round) {
        lfn_find_data data;
        uint16_t handle = lfn_find_first("T:\\big\\*.*", 0, 0xFF, &data);
        ASSERT_NE(0, handle);
        for (int i = 0; i < 1500 + round * 1000; ++i) ASSERT_EQ(0, lfn_find_next(handle, &data));
        lfn_find_close(handle);
    }
    EXPECT_EQ(open_before, open_descriptors());
}

}  // namespace
