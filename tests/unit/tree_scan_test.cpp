// The tree scanner against the scripted DOS: names, the four size counters, the two
// readers, patterns, failures and the order of sibling lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/specs.h"
#include "show/totals.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_dos.h"
#include "support/test_tree_nodes.h"
#include "tree/tree.h"
#include "tree/tree_node.h"
#include "tree/tree_scan.h"
#include "tree/tree_show.h"
#include "tree/tree_sort.h"

namespace {

constexpr uint64_t CLUSTER = 4096;   // 512-byte sectors, 8 per cluster: the scripted default
constexpr uint64_t GIB = 1ull << 30;

uint64_t value(const wide_count& w) { return (static_cast<uint64_t>(w.high) << 32) | w.low; }

const tree_node* child_named(const tree_node* node, const std::string& name) {
    for (const tree_node* c = node->child; c; c = c->next) {
        if (name == tree_name(c)) return c;
    }
    return nullptr;
}

std::vector<std::string> child_names(const tree_node* node) {
    std::vector<std::string> names;
    for (const tree_node* c = node->child; c; c = c->next) names.push_back(tree_name(c));
    return names;
}

// The spare node of the merges, made as the start-up makes it (the driver frees it at exit).
void ensure_sentinel() {
    if (tree_sentinel) return;
    tree_sentinel = static_cast<tree_node*>(rt_alloc(sizeof(tree_node)));
    *tree_sentinel = tree_node{};
}

class TreeScan : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        install_exit_trap();
        settings.color = 0;
        settings.pause = 0;
        tree_depth = 0;   // an exit in the middle of a scan (heap tests) leaves it raised
        drive = &add_drive('C');
        drive->label = "SYSTEM";
        add_drive('D');
        ensure_sentinel();
    }
    void TearDown() override {
        release_tree(tree_root);
        tree_root = nullptr;
        rt_heap_fail_after(-1);
        remove_exit_trap();
    }
    // Scans spec as tree_list does for one specification.
    void scan(const char* spec, bool long_names = true) {
        long_names_active = long_names ? 1 : 0;
        find_attr_mask = settings.show_all ? SEARCH_ALL_ENTRIES : SEARCH_VISIBLE_ENTRIES;
        tree_start(spec);
    }
    scripted_drive* drive = nullptr;
};

TEST_F(TreeScan, TopNodeIsNamedAfterTheDirectory) {
    struct row {
        const char* spec;
        uint8_t ucase;
        const char* name;
    };
    add_dir("C:\\Docs\\Old");
    const row rows[] = {
        {"C:\\*.*", 0, "<root>"},
        {"C:\\*.*", 1, "<ROOT>"},
        {"C:\\Docs\\*.*", 0, "Docs"},
        {"C:\\Docs\\Old\\*.txt", 0, "Old"},
        {"C:\\Docs\\Old\\*.txt", 1, "OLD"},
    };
    for (const row& r : rows) {
        settings.ucase = r.ucase;
        scan(r.spec);
        EXPECT_STREQ(r.name, tree_name(tree_root)) << r.spec;
        EXPECT_EQ(0, tree_depth);
        release_tree(tree_root);
        tree_root = nullptr;
    }
    EXPECT_STREQ("C:\\Docs\\Old\\", group_dir);
    EXPECT_EQ(12u, group_dir_length);
}

TEST_F(TreeScan, AsksAboutTheSpecificationsDirectory) {
    add_dir("C:\\Docs");
    scan("C:\\Docs\\*.*");
    const std::vector<std::string>& focus = scripted_focus_paths();
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ("C:\\Docs\\", focus.back());
    EXPECT_EQ(CLUSTER, cluster_bytes);
    EXPECT_EQ(1, extended_free_space);
}

TEST_F(TreeScan, EmptyFolderTakesOneCluster) {
    add_dir("C:\\EMPTY");
    scan("C:\\EMPTY\\*.*");
    EXPECT_EQ(0u, value(tree_root->bytes));
    EXPECT_EQ(CLUSTER, value(tree_root->disk));
    EXPECT_EQ(0u, value(tree_root->total_bytes));
    EXPECT_EQ(CLUSTER, value(tree_root->total_disk));
    EXPECT_EQ(nullptr, tree_root->child);
}

TEST_F(TreeScan, FilesAreRoundedUpToWholeClusters) {
    // Clusters of 8 sectors (4,096 bytes), and of 3 (1,536 bytes), no power of two, as a
    // mapped drive may give: the remainder is divided out, of the low half below 4 GiB and
    // of the whole size above.
    const uint64_t odd = 3 * 512;
    struct row {
        uint32_t sectors;   // per cluster
        uint64_t size;
        uint64_t disk;      // the file's share, the folder's own cluster excluded
    };
    const row rows[] = {
        {8, 0, 0},
        {8, 1, CLUSTER},
        {8, CLUSTER, CLUSTER},
        {8, CLUSTER + 1, 2 * CLUSTER},
        {8, 0xFFFFFFFFull, 0x100000000ull},
        {8, 0x100000001ull, 0x100000000ull + CLUSTER},
        {8, 5 * GIB + 7, 5 * GIB + CLUSTER},
        {3, 0, 0},
        {3, 1, odd},
        {3, odd, odd},
        {3, odd + 1, 2 * odd},
        {3, 0xFFFFFFFFull, 4294967808ull},   // 2,796,203 clusters, past 4 GiB
        {3, 5 * GIB + 7, 5368710144ull},     // 3,495,254 clusters
    };
    for (const row& r : rows) {
        scripted_dos_reset();
        add_drive('C').sectors_per_cluster = r.sectors;
        add_file("C:\\ONE\\F.BIN", r.size);
        const uint64_t cluster = r.sectors * uint64_t{512};
        for (bool long_names : {true, false}) {
            scan("C:\\ONE\\*.*", long_names);
            EXPECT_EQ(cluster, static_cast<uint64_t>(cluster_bytes));
            EXPECT_EQ(r.size, value(tree_root->bytes)) << r.size;
            EXPECT_EQ(cluster + r.disk, value(tree_root->disk)) << r.size << " long " << long_names;
            EXPECT_EQ(value(tree_root->disk), value(tree_root->total_disk));
            release_tree(tree_root);
            tree_root = nullptr;
        }
    }
}

TEST_F(TreeScan, OneByteFileTakesTwoClustersWithItsFolder) {
    add_file("C:\\ONE\\A.TXT", 1);
    scan("C:\\ONE\\*.*");
    EXPECT_EQ(1u, value(tree_root->bytes));
    EXPECT_EQ(2 * CLUSTER, value(tree_root->disk));
}

TEST_F(TreeScan, SubfoldersAddToTheTotalsOnly) {
    add_file("C:\\TOP\\A.TXT", 10);
    add_dir("C:\\TOP\\ONE");
    add_dir("C:\\TOP\\TWO");
    scan("C:\\TOP\\*.*");
    EXPECT_EQ((std::vector<std::string>{"ONE", "TWO"}), child_names(tree_root));
    EXPECT_EQ(10u, value(tree_root->bytes));
    EXPECT_EQ(10u, value(tree_root->total_bytes));
    EXPECT_EQ(2 * CLUSTER, value(tree_root->disk));
    EXPECT_EQ(4 * CLUSTER, value(tree_root->total_disk));
    for (const tree_node* c = tree_root->child; c; c = c->next) {
        EXPECT_EQ(CLUSTER, value(c->total_disk));
        EXPECT_EQ(nullptr, c->child);
    }
}

TEST_F(TreeScan, TotalsAddUpThroughEveryLevel) {
    add_file("C:\\R\\A\\B\\C\\F1", 100);
    add_file("C:\\R\\A\\F2", 3 * GIB);
    add_file("C:\\R\\A\\B\\F3", 3 * GIB);
    add_file("C:\\R\\X\\F4", 1);
    scan("C:\\R\\*.*");
    const tree_node* a = child_named(tree_root, "A");
    const tree_node* b = child_named(a, "B");
    const tree_node* c = child_named(b, "C");
    const tree_node* x = child_named(tree_root, "X");
    ASSERT_TRUE(a && b && c && x);
    EXPECT_EQ(100u, value(c->total_bytes));
    EXPECT_EQ(3 * GIB + 100, value(b->total_bytes));
    EXPECT_EQ(6 * GIB + 100, value(a->total_bytes));
    EXPECT_EQ(6 * GIB + 101, value(tree_root->total_bytes));
    EXPECT_EQ(0u, value(tree_root->bytes));
    // Every folder one cluster, F1 and F4 one each, F2 and F3 exactly their size.
    EXPECT_EQ(5 * CLUSTER + 2 * CLUSTER + 6 * GIB, value(tree_root->total_disk));
    EXPECT_EQ(0, scripted_open_lfn_handles());
}

// Under the tree plan the scripted DOS scrambles every field the plan leaves out, so the
// counts of the other tests also show that the scan reads nothing more.
TEST_F(TreeScan, PlansTheWalkForEverySearchAndGivesTheListingPlanBack) {
    add_file("C:\\R\\A\\F1", 100);
    add_file("C:\\R\\A\\B\\F2", 5);
    add_dir("C:\\R\\C");
    for (bool long_names : {true, false}) {
        int before = scripted_calls().finds_in_tree_plan;
        scan("C:\\R\\*.*", long_names);
        EXPECT_EQ(4, scripted_calls().finds_in_tree_plan - before) << "long " << long_names;
        EXPECT_EQ(PLAN_LISTING, scripted_plan());
        EXPECT_EQ(105u, value(tree_root->total_bytes));
        EXPECT_EQ((std::vector<std::string>{long_names ? "A" : "a", long_names ? "C" : "c"}), child_names(tree_root));
        release_tree(tree_root);
        tree_root = nullptr;
    }
}

TEST_F(TreeScan, ShortNamesCountHiddenEntriesOnlyWithShowAll) {
    add_file("C:\\D\\SEEN.TXT", 10);
    add_file("C:\\D\\HIDDEN.TXT", 100, ATTR_HIDDEN | ATTR_ARCHIVE);
    add_file("C:\\D\\SYSTEM.SYS", 1000, ATTR_SYSTEM);
    add_dir("C:\\D\\HIDE").attr = ATTR_DIRECTORY | ATTR_HIDDEN;
    add_dir("C:\\D\\Sub");
    struct row {
        uint8_t show_all;
        bool long_names;
        uint64_t bytes;
        std::vector<std::string> children;
    };
    const row rows[] = {
        {0, false, 10, {"sub"}},
        {1, false, 1110, {"hide", "sub"}},
        {0, true, 1110, {"HIDE", "Sub"}},
        {1, true, 1110, {"HIDE", "Sub"}},
    };
    for (const row& r : rows) {
        settings.show_all = r.show_all;
        scan("C:\\D\\*.*", r.long_names);
        EXPECT_EQ(r.bytes, value(tree_root->bytes)) << int(r.show_all) << r.long_names;
        EXPECT_EQ(r.children, child_names(tree_root)) << int(r.show_all) << r.long_names;
        release_tree(tree_root);
        tree_root = nullptr;
    }
}

TEST_F(TreeScan, ShortNamesAreLowerCaseUnlessUcase) {
    add_dir("C:\\D\\Mixed Case Folder");
    add_dir("C:\\D\\PLAIN");
    scan("C:\\D\\*.*", false);
    EXPECT_EQ((std::vector<std::string>{"mixedc~1", "plain"}), child_names(tree_root));
    release_tree(tree_root);
    settings.ucase = 1;
    scan("C:\\D\\*.*", false);
    EXPECT_EQ((std::vector<std::string>{"MIXEDC~1", "PLAIN"}), child_names(tree_root));
    release_tree(tree_root);
    settings.ucase = 0;
    scan("C:\\D\\*.*", true);
    EXPECT_EQ((std::vector<std::string>{"Mixed Case Folder", "PLAIN"}), child_names(tree_root));
}

TEST_F(TreeScan, PatternAppliesToTheTopLevelOnly) {
    add_file("C:\\DATA\\A.TXT", 10);
    add_file("C:\\DATA\\B.DOC", 20);
    add_file("C:\\DATA\\KEEP.TXT\\C.DOC", 30);
    add_file("C:\\DATA\\KEEP.TXT\\DEEP\\D.DOC", 40);
    add_file("C:\\DATA\\SKIP\\E.TXT", 50);
    for (bool long_names : {true, false}) {
        scan("C:\\DATA\\*.TXT", long_names);
        EXPECT_EQ(10u, value(tree_root->bytes)) << long_names;
        ASSERT_EQ(1u, child_names(tree_root).size()) << long_names;
        const tree_node* keep = tree_root->child;
        EXPECT_EQ(30u, value(keep->bytes));
        EXPECT_EQ(70u, value(keep->total_bytes));
        EXPECT_EQ(80u, value(tree_root->total_bytes));
        ASSERT_NE(nullptr, keep->child);
        EXPECT_EQ(40u, value(keep->child->bytes));
        release_tree(tree_root);
        tree_root = nullptr;
    }
}

TEST_F(TreeScan, LongNamePatternMatchingNothingIsReportedAndLeavesTheTopNode) {
    add_file("C:\\DATA\\A.TXT", 10);
    add_dir("C:\\DATA\\SUB");
    scan("C:\\DATA\\*.XYZ");
    EXPECT_EQ("FindFirst: C:\\DATA\\*.XYZ: No such file or directory\n", captured().err);
    EXPECT_EQ(nullptr, tree_root->child);
    EXPECT_EQ(0u, value(tree_root->total_bytes));
    EXPECT_EQ(CLUSTER, value(tree_root->total_disk));
    EXPECT_EQ(0, scripted_open_lfn_handles());
}

// A folder that cannot be read is reported by name with both readers, counts as empty, and
// makes the run end with exit code 2; the scan goes on beside it with a correct path.
TEST_F(TreeScan, UnreadableFolderIsReportedAndTheRunFails) {
    add_file("C:\\R\\LOCKED\\HIDDEN.BIN", 9999);
    add_file("C:\\R\\OPEN\\SEEN.BIN", 10);
    scripted_fail_searches_in("C:\\R\\LOCKED", EACCES);
    for (bool long_names : {true, false}) {
        clear_captured();
        search_failed = 0;
        scan("C:\\R\\*.*", long_names);
        EXPECT_EQ(std::string("FindFirst: C:\\R\\") + (long_names ? "LOCKED" : "locked") + ": Permission denied\n",
                  captured().err) << long_names;
        EXPECT_EQ(1u, search_failed) << long_names;
        EXPECT_EQ(10u, value(tree_root->total_bytes)) << long_names;
        EXPECT_STREQ("C:\\R\\*.*", tree_path);
        release_tree(tree_root);
        tree_root = nullptr;
    }
}

// A pattern of the top level that matches nothing is reported as the Parts say, but it is
// no failure of the run.
TEST_F(TreeScan, PatternMatchingNothingLeavesTheExitCodeAlone) {
    add_file("C:\\DATA\\A.TXT", 10);
    scan("C:\\DATA\\*.XYZ");
    EXPECT_NE("", captured().err);
    EXPECT_EQ(0u, search_failed);
}

TEST_F(TreeScan, ShortNamePatternMatchingNothingIsSilent) {
    add_file("C:\\DATA\\A.TXT", 10);
    scan("C:\\DATA\\*.XYZ", false);
    EXPECT_EQ("", captured().err);
    EXPECT_EQ(CLUSTER, value(tree_root->total_disk));
}

TEST_F(TreeScan, FolderWhosePathWouldNotFitCountsAsEmptyAndIsReported) {
    // Names of 200 characters: the path outgrows the buffer after about twenty levels.
    std::string name(200, 'n');
    std::string path = "C:\\T";
    int levels = 0;
    while (path.size() < PATH_CAP + 400) {
        path += "\\" + name;
        ++levels;
    }
    add_file(path + "\\F.TXT", 5);
    scan("C:\\T\\*.*");
    int depth = 0;
    const tree_node* node = tree_root;
    while (node->child) {
        node = node->child;
        ++depth;
    }
    EXPECT_LT(depth, levels);
    EXPECT_GT(depth, 10);
    EXPECT_EQ(0u, value(tree_root->total_bytes));
    EXPECT_EQ(static_cast<uint64_t>(depth + 1) * CLUSTER, value(tree_root->total_disk));
    EXPECT_STREQ("C:\\T\\*.*", tree_path);
    EXPECT_EQ(0, tree_depth);
    // The deepest node is the folder that does not fit, reported by its whole path.
    std::string unfit = "C:\\T";
    for (int level = 0; level < depth; ++level) unfit += "\\" + name;
    EXPECT_EQ("FindFirst: " + unfit + ": File name too long\n", captured().err);
    EXPECT_EQ(1u, search_failed);
}

// A folder the binding says holds no files (on the host, a mount point of proc or sysfs)
// is a node with nothing below it; the folders beside it and the top are read as usual.
TEST_F(TreeScan, FoldersWithoutFilesAreNodesWithNothingBelow) {
    add_file("C:\\R\\PROC\\KCORE", 5 * GIB).attr = ATTR_ARCHIVE;
    add_dir("C:\\R\\PROC\\SELF");
    add_dir("C:\\R\\PROC").holds_no_files = true;
    add_file("C:\\R\\REAL\\F", 10);
    add_file("C:\\R\\REAL\\DEEP\\G", 20);
    for (bool long_names : {true, false}) {
        scan("C:\\R\\*.*", long_names);
        const tree_node* proc = child_named(tree_root, long_names ? "PROC" : "proc");
        ASSERT_NE(nullptr, proc) << long_names;
        EXPECT_EQ(nullptr, proc->child);
        EXPECT_EQ(0u, value(proc->total_bytes));
        EXPECT_EQ(CLUSTER, value(proc->total_disk));
        EXPECT_EQ(30u, value(tree_root->total_bytes)) << long_names;
        EXPECT_EQ(0, tree_depth);
        EXPECT_STREQ("C:\\R\\*.*", tree_path);
        release_tree(tree_root);
        tree_root = nullptr;
    }
    // The top of the tree itself: nothing is read.
    scripted_clear_logs();
    scan("C:\\R\\PROC\\*.*");
    EXPECT_EQ(nullptr, tree_root->child);
    EXPECT_EQ(0u, value(tree_root->total_bytes));
    for (const std::string& search : scripted_search_log()) {
        EXPECT_EQ(std::string::npos, search.find("PROC\\")) << search;   // the label's search only
    }
}

TEST_F(TreeScan, ZeroClusterSizeCountsBytesOnly) {
    // A drive without a valid cluster size: whatever the query makes of it, the scan
    // itself must not divide by zero and counts the bytes as their space.
    add_file("C:\\Z\\A", 1000);
    add_file("C:\\Z\\S\\B", 5 * GIB + 1);
    long_names_active = 1;
    cluster_bytes = 0;
    tree_root = new_tree_node("Z");
    rt_strlcpy(tree_path, "C:\\Z\\*.*", sizeof tree_path);
    tree_scan(tree_root);
    EXPECT_EQ(1000u, value(tree_root->disk));
    EXPECT_EQ(5 * GIB + 1001, value(tree_root->total_disk));
}

// Every allocation of the scan fails in turn, until enough of them succeed: the top node's,
// the walk's levels, and the nodes' (one each, or one block for many: the folders here fill
// more than one block).
TEST_F(TreeScan, ExhaustedHeapEndsWithOutOfMemory) {
    for (int i = 0; i < 2500; ++i) add_dir("C:\\M\\D" + std::to_string(i));
    long successes = 0;
    int code = 1;
    for (; code == 1; ++successes) {
        rt_heap_fail_after(successes);
        clear_captured();
        tree_root = nullptr;
        code = exit_code_of([&] { scan("C:\\M\\*.*"); });
        rt_heap_fail_after(-1);
        if (code != 1) break;
        EXPECT_EQ("Out of memory\n", captured().out) << successes;
        ensure_sentinel();   // released by the exit
        release_tree(nullptr);   // partly built; the process would end here
    }
    EXPECT_EQ(-1, code) << "the scan ends once every allocation succeeds";
    EXPECT_GE(successes, 3);
    ASSERT_TRUE(tree_root);
    EXPECT_EQ(2500u, child_names(tree_root).size());
}

TEST_F(TreeScan, TreeListDrawsOneTreePerSpecificationWithTheDrivesNames) {
    add_dir("C:\\A\\Mixed Name");
    add_dir("D:\\B\\Other Name");
    drive->long_names = false;   // C: has short names only; D: keeps long names
    add_target_spec("C:\\A\\*.*");
    add_target_spec("D:\\B\\*.*");
    tree_list();
    const std::string& out = captured().out;
    size_t first = out.find("Directory of C:\\A\\");
    size_t second = out.find("Directory of D:\\B\\");
    ASSERT_NE(std::string::npos, first);
    ASSERT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    EXPECT_NE(std::string::npos, out.find("mixedn~1"));
    EXPECT_EQ(std::string::npos, out.find("Mixed Name"));
    EXPECT_NE(std::string::npos, out.find("Other Name"));
    EXPECT_EQ(nullptr, tree_root);
    EXPECT_EQ(0, tree_depth);
    EXPECT_EQ(0, scripted_open_lfn_handles());
    // The per-drive questions were asked about each specification's own directory.
    const std::vector<std::string>& focus = scripted_focus_paths();
    EXPECT_NE(focus.end(), std::find(focus.begin(), focus.end(), "C:\\A\\"));
    EXPECT_NE(focus.end(), std::find(focus.begin(), focus.end(), "D:\\B\\"));
}

class TreeSort : public TreeScan {
protected:
    void SetUp() override {
        TreeScan::SetUp();
        // Search order b, A, c, e, d; total disk by files: A 3 clusters, b 2, c 2, e 4, d 1.
        add_file("C:\\S\\b\\F", 1);
        add_file("C:\\S\\A\\F", CLUSTER + 1);
        add_file("C:\\S\\c\\F", 2);
        add_file("C:\\S\\e\\F", 3 * CLUSTER);
        add_dir("C:\\S\\d");
        add_file("C:\\S\\A\\z\\F", 1);
        add_file("C:\\S\\A\\Y\\F", 1);
    }
    std::vector<std::string> sorted(uint8_t sort, uint8_t reverse) {
        settings.sort = sort;
        settings.reverse = reverse;
        scan("C:\\S\\*.*");
        sort_tree();
        std::vector<std::string> names = child_names(tree_root);
        const tree_node* a = child_named(tree_root, "A");
        for (const std::string& n : child_names(a)) names.push_back("A/" + n);
        release_tree(tree_root);
        tree_root = nullptr;
        return names;
    }
};

TEST_F(TreeSort, OrdersEveryLevel) {
    using v = std::vector<std::string>;
    EXPECT_EQ((v{"A", "b", "c", "d", "e", "A/Y", "A/z"}), sorted(SORT_NAME, 0));
    EXPECT_EQ((v{"e", "d", "c", "b", "A", "A/z", "A/Y"}), sorted(SORT_NAME, 1));
    EXPECT_EQ((v{"A", "b", "c", "d", "e", "A/Y", "A/z"}), sorted(SORT_EXTENSION, 0)) << "any other sort: names";
    EXPECT_EQ((v{"A", "b", "c", "d", "e", "A/Y", "A/z"}), sorted(SORT_NONE, 0));
    // Size: d 1 cluster; b and c 2 each (search order kept); e 4; A 3 + its two folders of 2.
    EXPECT_EQ((v{"d", "b", "c", "e", "A", "A/z", "A/Y"}), sorted(SORT_SIZE, 0));
    EXPECT_EQ((v{"A", "e", "b", "c", "d", "A/z", "A/Y"}), sorted(SORT_SIZE, 1));
}

TEST(TreeComparators, CompareAsDocumented) {
    test_tree_nodes nodes;
    tree_node& a = *nodes.make("Apple");
    tree_node& b = *nodes.make("apples");
    EXPECT_EQ(-1, cmp_tree_name(&a, &b));
    EXPECT_EQ(1, cmp_tree_name_rev(&a, &b));
    EXPECT_EQ(0, cmp_tree_name(&a, &a));
    wide_set(&a.total_disk, 1, 0);
    wide_set(&b.total_disk, 0, 0xFFFFFFFFu);
    EXPECT_EQ(1, cmp_tree_disk(&a, &b));
    EXPECT_EQ(-1, cmp_tree_disk(&b, &a));
    EXPECT_EQ(-1, cmp_tree_disk_rev(&a, &b));
    EXPECT_EQ(0, cmp_tree_disk(&a, &a));
}

}  // namespace
