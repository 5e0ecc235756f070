// The generic stable merge sort of linked lists.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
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

}  // namespace
