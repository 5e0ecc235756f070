// The directory reader's sort (order_file_list) against the passes applied one by one
// with a stable sort of an array and then directories first: the very same order for
// every sort setting, on lists short and long enough to reach every stage of the sort
// (one block of packed keys, blocks merged by the tournament, many of them, ties of keys
// that do not hold whole names), and by the merge of the list itself, which the sort falls
// back on without memory for its keys and which the DOS build always takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "rt/build_types.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/file_list.h"
#include "scan/sorting.h"
#include "scan/specs.h"
#include "support/core_state.h"

namespace {

struct pass_table {
    uint8_t sort;
    uint8_t reverse;
    std::vector<list_comparator> short_passes;   // applied in this order
    std::vector<list_comparator> long_passes;
};

const pass_table tables[] = {
    {SORT_EXTENSION, 0, {cmp_name, cmp_ext}, {cmp_long_name, cmp_ext}},
    {SORT_EXTENSION, 1, {cmp_name_rev, cmp_ext_rev}, {cmp_long_name_rev, cmp_ext_rev}},
    {SORT_NAME, 0, {cmp_ext, cmp_name}, {cmp_ext, cmp_long_name}},
    {SORT_NAME, 1, {cmp_ext_rev, cmp_name_rev}, {cmp_ext_rev, cmp_long_name_rev}},
    {SORT_SIZE, 0, {cmp_size}, {cmp_size}},
    {SORT_SIZE, 1, {cmp_size_rev}, {cmp_size_rev}},
    {SORT_DATE, 0, {cmp_time, cmp_date}, {cmp_time, cmp_date}},
    {SORT_DATE, 1, {cmp_time_rev, cmp_date_rev}, {cmp_time_rev, cmp_date_rev}},
    {SORT_NONE, 0, {}, {}},
    {5, 1, {}, {}},
};

// Names and extensions that differ in case only, are prefixes of each other or are
// equal, so that most comparisons go deep and many keys tie; names that differ just past
// the 16 and the 10 bytes of a name that the packed keys hold.
const char* const names[] = {"a", "A", "b.c", "B.C", "b.C", "ab", "", ".x", "a.txt", "A.TXT", "z",
                             "report_0001", "REPORT_0001", "report_00010", "\xC3\xA9t\xC3\xA9",
                             "a name longer than the key: 1", "A NAME LONGER THAN THE KEY: 1",
                             "a name longer than the key: 2", "a name longer than the keY", "\xFF\xFE",
                             "0123456789abcdefA", "0123456789ABCDEFb", "0123456789abcdefa",
                             "0123456789abcdef", "abcdefghijK", "abcdefghijk", "ABCDEFGHIJl"};
const char* const exts[] = {"", ".c", ".C", ".txt", ".TXT", ".x"};

bool dir_before_file(const file_entry* a, const file_entry* b) { return a->is_dir && !b->is_dir; }

class OrderFileList : public ::testing::Test {
protected:
    file_entry sentinel{};

    void SetUp() override {
        reset_core_state();
        list_sentinel = &sentinel;
    }
    void TearDown() override {
        file_list = nullptr;
        file_list_tail = nullptr;
        list_sentinel = nullptr;
        long_names_active = 0;
        reset_core_state();
    }

    void make_entries(size_t count, std::mt19937& random) {
        entries.assign(count, file_entry{});
        for (file_entry& e : entries) {
            e.name = const_cast<char*>(names[random() % std::size(names)]);
            rt_strlcpy(e.base, names[random() % std::size(names)], BASE_CAP);
            rt_strlcpy(e.ext, exts[random() % std::size(exts)], EXT_CAP);
            e.size = random() % 4 == 0 ? (file_size_t{1} << 33) + random() % 3 : random() % 4;
            e.date = static_cast<uint16_t>(random() % 3);
            e.time = static_cast<uint16_t>(random() % 3);
            e.is_dir = (random() % 3 == 0) ? 0x10 : 0;
        }
    }

    void check(const pass_table& t, uint8_t long_names, uint8_t dir_first) {
        std::vector<file_entry*> expected;
        for (file_entry& e : entries) expected.push_back(&e);
        for (list_comparator pass : long_names ? t.long_passes : t.short_passes) {
            std::stable_sort(expected.begin(), expected.end(),
                             [pass](file_entry* a, file_entry* b) { return pass(a, b) < 0; });
        }
        if (dir_first) {
            std::stable_sort(expected.begin(), expected.end(), dir_before_file);
        }
        file_list = nullptr;
        for (size_t i = entries.size(); i-- > 0;) {
            entries[i].next = file_list;
            file_list = &entries[i];
        }
        file_list_tail = entries.empty() ? nullptr : &entries.back();
        settings.sort = t.sort;
        settings.reverse = t.reverse;
        settings.dir_first = dir_first;
        long_names_active = long_names;
        order_file_list();
        std::vector<file_entry*> got;
        for (file_entry* e = file_list; e; e = e->next) got.push_back(e);
        ASSERT_EQ(expected.size(), got.size());
        ASSERT_TRUE(expected == got) << "sort " << int(t.sort) << " reverse " << int(t.reverse)
                                     << " long " << int(long_names) << " dirs first "
                                     << int(dir_first) << " entries " << entries.size();
        ASSERT_EQ(got.empty() ? nullptr : got.back(), file_list_tail);
        if (listed_order) {
            ASSERT_EQ(got.size(), listed_count);
            ASSERT_TRUE(std::equal(got.begin(), got.end(), listed_order)) << "the kept order is the list's";
        }
    }

    // Names of a few beginnings and many numbers, as a folder of generated files has them,
    // sizes of every magnitude and dates of many days: keys that share their first bytes
    // and part further down, in groups of every size.
    void make_numbered_entries(size_t count, std::mt19937& random) {
        static const char* const stems[] = {"photo_", "Photo_", "build output_", "x", "report-2024-"};
        numbered_names.clear();
        for (size_t i = 0; i < count; ++i) {
            std::string name = stems[random() % std::size(stems)] + std::to_string(random() % 100000);
            numbered_names.push_back(name + exts[random() % std::size(exts)]);
        }
        entries.assign(count, file_entry{});
        for (size_t i = 0; i < count; ++i) {
            file_entry& e = entries[i];
            e.name = numbered_names[i].data();
            rt_strlcpy(e.base, numbered_names[i].c_str(), BASE_CAP);
            rt_strlcpy(e.ext, exts[random() % std::size(exts)], EXT_CAP);
            e.size = static_cast<file_size_t>(random()) >> (random() % 32);
            if (random() % 5 == 0) e.size <<= 20;
            e.date = static_cast<uint16_t>(random() % 700);
            e.time = static_cast<uint16_t>(random() % 40);
            e.is_dir = (random() % 7 == 0) ? 0x10 : 0;
        }
    }

    std::vector<file_entry> entries;
    std::vector<std::string> numbered_names;
};

TEST_F(OrderFileList, ShortListsEqualThePassesOneByOne) {
    std::mt19937 random(11);
    for (size_t count : {1u, 2u, 3u, 7u, 300u}) {
        make_entries(count, random);
        for (const pass_table& t : tables) {
            for (uint8_t long_names : {0, 1}) {
                for (uint8_t dir_first : {0, 1}) check(t, long_names, dir_first);
            }
        }
    }
}

// A block of packed keys holds SORT_KEY_BLOCK entries: lists just below, at and above it
// make one run, one run and a run of one; longer ones make runs that the tournament
// merges, in numbers that are not powers of two.
TEST_F(OrderFileList, LongListsEqualThePassesOneByOne) {
    std::mt19937 random(12);
    const size_t block = SORT_KEY_BLOCK ? SORT_KEY_BLOCK : 2048;
    for (size_t count : {block - 1, block, block + 1, block * 3 + 17, block * 9 + 1000}) {
        make_entries(count, random);
        for (const pass_table& t : tables) {
            for (uint8_t long_names : {0, 1}) check(t, long_names, 1);
        }
        check(tables[2], 1, 0);
        check(tables[1], 0, 0);
    }
}

// Sixty-six runs: a tournament of 128 leaves, most of them empty. A list this long keeps
// its sorted order in an array as well, which must be the list's.
TEST_F(OrderFileList, ManyRunsKeepTheOrder) {
    std::mt19937 random(13);
    const size_t block = SORT_KEY_BLOCK ? SORT_KEY_BLOCK : 2048;
    make_entries(block * 65 + 5, random);
    check(tables[2], 1, 1);
    EXPECT_EQ(SORT_KEY_BLOCK > 0, listed_order != nullptr) << "a list this long keeps its order in an array";
    check(tables[1], 0, 1);
    check(tables[4], 1, 0);
}

// Keys that differ in their middle bytes and in groups of every size: the packed keys
// are dealt out byte by byte, deep into the key, before the comparators see a tie.
TEST_F(OrderFileList, NumberedNamesEqualThePassesOneByOne) {
    std::mt19937 random(15);
    const size_t block = SORT_KEY_BLOCK ? SORT_KEY_BLOCK : 2048;
    for (size_t count : {size_t{40}, size_t{700}, block * 2 + 333}) {
        make_numbered_entries(count, random);
        for (const pass_table& t : tables) {
            for (uint8_t long_names : {0, 1}) {
                for (uint8_t dir_first : {0, 1}) check(t, long_names, dir_first);
            }
        }
    }
}

// Without memory for the packed keys the list is merged in place, in the same order.
TEST_F(OrderFileList, WithoutMemoryForTheKeysTheListIsMergedItself) {
    std::mt19937 random(14);
    for (size_t count : {2u, 300u, 5000u}) {
        make_entries(count, random);
        for (const pass_table& t : tables) {
            for (uint8_t long_names : {0, 1}) {
                rt_heap_fail_after(0);
                check(t, long_names, 1);
                rt_heap_fail_after(-1);
            }
        }
    }
}

}  // namespace
