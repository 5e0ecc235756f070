// The tree walk's steps while no read-ahead worker may run (the light walk), on real
// folders: a walk made the way the tree scan makes it must give under the tree plan what the
// listing plan gives, with folders that change as the walk goes, a folder the scan passes
// by, a search left open while the next starts, under a small descriptor limit, and when
// workers come in the middle of the walk and the walk of nodes takes over.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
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

// No worker ever runs in these tests.
class LightWalk : public tree_walk_test {
protected:
    LightWalk() : tree_walk_test("off") {}

    // So many folders on each of so many levels below the top, each with a few files of
    // sizes that tell them apart; a folder named with a backslash beside the first of each
    // level, which the scan passes by.
    void make_tree(const std::string& at, int per_level, int levels) {
        for (int i = 0; i < per_level; ++i) {
            std::string name = (at.empty() ? "" : at + "/") + "d" + std::to_string(i);
            folder.make_dir(name);
            for (int f = 0; f <= i; ++f) make_sized(folder, name + "/f" + std::to_string(f), levels * 100 + i * 10 + f);
            if (levels > 1) make_tree(name, per_level, levels - 1);
        }
        folder.make_dir((at.empty() ? "" : at + "/") + "back\\slash");
    }
};

TEST_F(LightWalk, TreePlanReadsWhatTheListingPlanReads) {
    make_tree("", 3, 3);
    std::vector<std::string> listing = walk(PLAN_LISTING);
    ASSERT_EQ(1u + 3 + 9 + 27, listing.size());
    int open_before = open_descriptors();
    walk_counts before = walk_counts_so_far();
    EXPECT_EQ(listing, walk(PLAN_TREE_WALK));
    EXPECT_EQ(0u, read_ahead_workers());
    EXPECT_EQ(listing.size(), walk_counts_so_far().opened - before.opened) << "every folder a step of the walk";
    EXPECT_EQ(open_before, open_descriptors()) << "the walk gave every descriptor back";
}

// Nothing is read ahead: a folder changed before the walk enters it shows as it is then, as
// in the listing plan. When the walk enters the first folder of T:\a, that folder gets a
// file and a folder and loses a file, and of the two others one is renamed and one removed:
// the walk asks for the names they were found by, and they cannot be read.
TEST_F(LightWalk, FoldersChangedBeforeTheyAreEnteredShowAsTheyAreThen) {
    struct changes {
        std::string entered, renamed, removed;
    };
    auto changed_walk = [this](uint8_t plan, changes* made) {
        folder.make_dir("a");
        for (const char* name : {"p", "q", "r"}) {
            folder.make_dir(std::string("a/") + name);
            make_sized(folder, std::string("a/") + name + "/f0", 10);
            make_sized(folder, std::string("a/") + name + "/f1", 20);
        }
        auto change = [this, made](const std::string& at) {
            if (!made->entered.empty() || at.compare(0, 5, "T:\\a\\") != 0) return;
            made->entered = at.substr(5);
            for (const char* name : {"p", "q", "r"}) {
                if (made->entered == name) continue;
                (made->renamed.empty() ? made->renamed : made->removed) = name;
            }
            std::string inside = "a/" + made->entered;
            make_sized(folder, inside + "/added", 5000);
            unlink(folder.at(inside + "/f0").c_str());
            folder.make_dir(inside + "/new");
            make_sized(folder, inside + "/new/inside", 6000);
            rename(folder.at("a/" + made->renamed).c_str(), folder.at("a/renamed").c_str());
            std::filesystem::remove_all(folder.at("a/" + made->removed));
        };
        std::vector<std::string> lines = walk(plan, change);
        std::filesystem::remove_all(folder.at("a"));
        return lines;
    };
    changes listing_made, walk_made;
    std::vector<std::string> listing = changed_walk(PLAN_LISTING, &listing_made);
    std::vector<std::string> walked = changed_walk(PLAN_TREE_WALK, &walk_made);
    EXPECT_EQ(listing, walked);
    ASSERT_FALSE(walk_made.entered.empty());
    std::string entered = "T:\\a\\" + walk_made.entered;
    EXPECT_EQ(entered + " files 2 bytes 5020", counts_of(walked, entered));
    EXPECT_EQ(entered + "\\new files 1 bytes 6000", counts_of(walked, entered + "\\new"));
    EXPECT_EQ("T:\\a\\" + walk_made.renamed + " cannot be read", counts_of(walked, "T:\\a\\" + walk_made.renamed));
    EXPECT_EQ("T:\\a\\" + walk_made.removed + " cannot be read", counts_of(walked, "T:\\a\\" + walk_made.removed));
}

TEST_F(LightWalk, DeepTreeUnderAFewDescriptors) {
    expect_deep_tree_walked_under_a_few_descriptors(folder);
}

// A search still open when the walk is asked for a folder that is not its next one: the new
// search starts a walk of its own, and the open one reads its folder to the end through its
// own descriptor.
TEST_F(LightWalk, SearchLeftOpenReadsItsFolderToTheEnd) {
    make_tree("", 3, 2);
    int open_before = open_descriptors();
    plan_searches(PLAN_TREE_WALK);
    lfn_find_data data;
    uint16_t top = lfn_find_first("T:\\*.*", 0, 0xFF, &data);
    ASSERT_NE(0, top);
    while (lfn_find_next(top, &data) == 0) {}
    lfn_find_close(top);
    uint16_t first = lfn_find_first("T:\\d2\\*.*", 0, 0xFF, &data);
    ASSERT_NE(0, first);
    uint16_t second = lfn_find_first("T:\\d1\\d0\\*.*", 0, 0xFF, &data);
    ASSERT_NE(0, second);
    std::vector<std::string> names;
    while (lfn_find_next(first, &data) == 0) names.push_back(data.name[0] ? data.name : "(file)");
    lfn_find_close(first);
    unsigned files = 0;
    while (lfn_find_next(second, &data) == 0) files += (data.attributes & ATTR_DIRECTORY) == 0;
    lfn_find_close(second);
    plan_searches(PLAN_LISTING);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"(file)", "(file)", "(file)", "..", "back\\slash", "d0", "d1", "d2"}), names);
    EXPECT_EQ(1u, files);
    EXPECT_EQ(open_before, open_descriptors());
}

// On one core the workers come once the walk's readings wait for the disk (here: from a
// folder three levels down on, every reading counts as one that did). The light walk hands
// its folders over, those still to be entered on every level above waiting in the scan's
// order: the walk gives what the listing gives, and the workers read folders ahead.
TEST_F(LightWalk, WorkersThatComeInTheMiddleTakeOverTheWalk) {
    cpu_set_t all;
    if (!on_one_core_with_no_worker_yet(&all)) GTEST_SKIP() << "this process counted its workers before";
    make_tree("", 4, 3);
    // Change times older than the walk's guard, so that the readings ahead can be taken.
    sleep(CHANGE_GUARD_SECONDS + 1);
    std::vector<std::string> listing = walk(PLAN_LISTING);
    int open_before = open_descriptors();
    walk_counts before = walk_counts_so_far();
    // From the tenth folder on (three levels down, with folders still to come on every level
    // above) every reading counts as one that waited for the disk; the second makes the
    // workers come, the third search hands the walk over. A busy machine may run the workers
    // late: the walk waits a while after that.
    int entered = 0;
    auto from_deep = [&entered](const std::string&) {
        ++entered;
        if (entered == 10) count_readings_as_disk_waits(true);
        if (entered == 14) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    std::vector<std::string> walked = walk(PLAN_TREE_WALK, from_deep);
    count_readings_as_disk_waits(false);
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(listing, walked);
    EXPECT_EQ(unsigned{DISK_WAIT_WORKERS}, read_ahead_workers());
    walk_counts after = walk_counts_so_far();
    EXPECT_GT(after.taken - before.taken, 0u) << "the workers read folders ahead of the walk";
    EXPECT_EQ(0u, after.refused - before.refused);
    EXPECT_EQ(listing.size(), after.taken - before.taken + after.opened - before.opened) << "each folder once";
    EXPECT_EQ(open_before, open_descriptors()) << "the walk gave every descriptor back";
}

}  // namespace
