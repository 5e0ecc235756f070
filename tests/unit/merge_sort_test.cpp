// The generic stable merge sort of linked lists.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "scan/sorting.h"

namespace {

struct item {
    int   key;      // sort key
    int   order;    // position before sorting
    item* link;     // next item, at a non-zero offset on purpose
};

int by_key(const void* a, const void* b) {
    int ka = static_cast<const item*>(a)->key, kb = static_cast<const item*>(b)->key;
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// Sorts the keys as a list and returns "key.order" of each item in the new order.
std::vector<std::string> sorted(const std::vector<int>& keys) {
    std::vector<item> items(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        items[i] = {keys[i], static_cast<int>(i), i + 1 < keys.size() ? &items[i + 1] : nullptr};
    }
    item sentinel{};
    void* head = merge_sort_list(items.empty() ? nullptr : &items[0], offsetof(item, link), by_key,
                                 &sentinel);
    std::vector<std::string> out;
    for (item* p = static_cast<item*>(head); p; p = p->link) {
        out.push_back(std::to_string(p->key) + "." + std::to_string(p->order));
    }
    return out;
}

TEST(MergeSortList, EmptyAndSingle) {
    EXPECT_TRUE(sorted({}).empty());
    EXPECT_EQ((std::vector<std::string>{"5.0"}), sorted({5}));
}

TEST(MergeSortList, OrdersAndKeepsEqualKeysInPlace) {
    EXPECT_EQ((std::vector<std::string>{"1.1", "2.0", "2.3", "2.4", "3.2"}), sorted({2, 1, 3, 2, 2}));
    EXPECT_EQ((std::vector<std::string>{"1.3", "2.2", "3.1", "4.0"}), sorted({4, 3, 2, 1}));
}

TEST(MergeSortList, LongListIsSortedAndStable) {
    std::vector<int> keys;
    for (int i = 0; i < 1001; ++i) keys.push_back((i * 37) % 10);
    std::vector<std::string> out = sorted(keys);
    ASSERT_EQ(keys.size(), out.size());
    int last_key = -1, last_order = -1;
    for (const std::string& s : out) {
        int key = std::stoi(s.substr(0, s.find('.')));
        int order = std::stoi(s.substr(s.find('.') + 1));
        ASSERT_GE(key, last_key);
        if (key == last_key) ASSERT_GT(order, last_order);
        last_key = key;
        last_order = order;
    }
}

int comparisons = 0;

int counted_by_key(const void* a, const void* b) {
    ++comparisons;
    return by_key(a, b);
}

// Stretches already in order, as the names a shell expands come when the sort folds case:
// each stretch is merged whole, so the sort takes few comparisons more than one walk, and
// equal keys of different stretches keep their order.
TEST(MergeSortList, StretchesInOrderAreMergedWhole) {
    struct stretch_case {
        std::vector<int> keys;
        std::vector<std::string> expected;
    } const cases[] = {
        {{1, 3, 5, 2, 2, 4}, {"1.0", "2.3", "2.4", "3.1", "4.5", "5.2"}},
        {{2, 2, 1, 2}, {"1.2", "2.0", "2.1", "2.3"}},
        {{5, 6, 1, 2, 3, 1}, {"1.2", "1.5", "2.3", "3.4", "5.0", "6.1"}},
    };
    for (const stretch_case& c : cases) EXPECT_EQ(c.expected, sorted(c.keys));

    enum { STRETCH = 4000 };
    std::vector<item> items(3 * STRETCH);
    for (int i = 0; i < 3 * STRETCH; ++i) {
        items[i] = {(i % STRETCH) * 3 + i / STRETCH, i, i + 1 < 3 * STRETCH ? &items[i + 1] : nullptr};
    }
    std::swap(items[0].key, items[STRETCH + 1].key);   // not quite in order even within
    comparisons = 0;
    item sentinel{};
    item* head = static_cast<item*>(merge_sort_list(&items[0], offsetof(item, link), counted_by_key, &sentinel));
    int count = 0, last = -1;
    for (item* p = head; p; p = p->link, ++count) {
        EXPECT_LE(last, p->key);
        last = p->key;
    }
    EXPECT_EQ(3 * STRETCH, count);
    EXPECT_LT(comparisons, 4 * 3 * STRETCH);   // a sort of single records: about 13 per record
}

}  // namespace
