// The tree walk: drawing order over sibling lists at any depth, the levels on the heap,
// and the end of the run when the heap has no room for another level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt/rt_host_hooks.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/test_tree_nodes.h"
#include "tree/tree_node.h"
#include "tree/tree_walk.h"

namespace {

class TreeWalk : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        install_exit_trap();
    }
    void TearDown() override {
        rt_heap_fail_after(-1);
        remove_exit_trap();
    }
    // A node owned by the test, hung below parent (after its last child) or, without
    // a parent, after the last node of the top list.
    tree_node* node(const std::string& name, tree_node* parent = nullptr) {
        tree_node* n = nodes.make(name);
        tree_node** link = parent ? &parent->child : &top;
        while (*link) link = &(*link)->next;
        *link = n;
        return n;
    }
    // A chain of levels nodes, each the only child of the one before.
    void chain(unsigned levels) {
        tree_node* parent = nullptr;
        for (unsigned i = 0; i < levels; ++i) parent = node("n" + std::to_string(i), parent);
    }
    // Every node the walk visits as "name/depth".
    std::vector<std::string> visits() {
        std::vector<std::string> seen;
        tree_walk walk;
        walk_start(&walk, top);
        for (tree_node* n = top; n; n = walk_next(&walk)) {
            EXPECT_EQ(n, walk_current(&walk)->node);
            seen.push_back(std::string(tree_name(n)) + "/" + std::to_string(walk.depth));
        }
        walk_end(&walk);
        return seen;
    }
    test_tree_nodes nodes;
    tree_node* top = nullptr;
};

TEST_F(TreeWalk, VisitsEachNodeBeforeWhatIsBelowItAndThenItsSiblings) {
    tree_node* a = node("a");
    tree_node* a1 = node("a1", a);
    node("a1x", a1);
    node("a2", a);
    node("b");
    tree_node* c = node("c");
    node("c1", node("c0", c));
    using v = std::vector<std::string>;
    EXPECT_EQ((v{"a/1", "a1/2", "a1x/3", "a2/2", "b/1", "c/1", "c0/2", "c1/3"}), visits());
}

TEST_F(TreeWalk, DeepChainsGrowTheLevelsAndComeBackUp) {
    // Deeper than any first block, with siblings at both ends of the chain.
    chain(3000);
    node("under", nodes[2999]);
    node("beside", nodes[2998]);
    node("last");
    std::vector<std::string> seen = visits();
    ASSERT_EQ(3003u, seen.size());
    EXPECT_EQ("n0/1", seen[0]);
    EXPECT_EQ("n2999/3000", seen[2999]);
    EXPECT_EQ("under/3001", seen[3000]);
    EXPECT_EQ("beside/3000", seen[3001]);
    EXPECT_EQ("last/1", seen[3002]);
}

TEST_F(TreeWalk, LevelsPastTheHeapEndWithOutOfMemory) {
    chain(200);
    tree_walk walk;
    walk_start(&walk, top);
    rt_heap_fail_after(0);
    unsigned deepest = 0;
    int code = exit_code_of([&] {
        while (walk_next(&walk)) deepest = walk.depth;
    });
    rt_heap_fail_after(-1);
    EXPECT_EQ(1, code);
    EXPECT_EQ("Out of memory\n", captured().out);
    EXPECT_LT(deepest, 200u);
    // The levels reached so far are still the walk's, in their block.
    ASSERT_GT(deepest, 0u);
    EXPECT_EQ(nodes[deepest - 1], walk_current(&walk)->node);
    walk_end(&walk);
}

}  // namespace
