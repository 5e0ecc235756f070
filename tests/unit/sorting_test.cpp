// Sorting the file list: every key forward and reversed, stability, no sort, directories first.
// (tests/unit/file_list_order_test.cpp compares the sort with the passes one by one.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/groups.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/sorting.h"
#include "scan/specs.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_dos.h"

namespace {

// One row of a hand-built list. The base and extension are given outright rather than split from
// the name, so a row can hold a base unlike its name.
struct entry_spec {
    const char* name;
    const char* base;
    const char* ext;
    file_size_t size;
    uint16_t    date;
    uint16_t    time;
};

// The hand-built entries are the test's own, each its own allocation.
void free_built_list() {
    while (file_list) {
        // The link is read before the entry is freed, as it is gone afterwards.
        file_entry* next = file_list->next;
        rt_free(file_list);
        file_list = next;
    }
    // The tail would otherwise still point into freed memory.
    file_list_tail = nullptr;
    file_count = 0;
}

// Replaces the current list with the given rows in the given order. That order plays the part of
// the search order, which the checks on equal keys depend on.
void build_list(const std::vector<entry_spec>& specs) {
    free_built_list();
    for (const entry_spec& s : specs) {
        size_t length = rt_strlen(s.name);
        // The entry and its name share one block, with the name right behind the entry, so a
        // single rt_free releases both. The extra byte is for the terminator.
        file_entry* e = static_cast<file_entry*>(rt_alloc(sizeof(file_entry) + length + 1));
        // Clearing the entry also sets its next link to null, which ends the list if no further
        // row follows.
        rt_memset(e, 0, sizeof(file_entry));
        e->name = reinterpret_cast<char*>(e + 1);
        rt_memcpy(e->name, s.name, length + 1);
        rt_strlcpy(e->base, s.base, BASE_CAP);
        rt_strlcpy(e->ext, s.ext, EXT_CAP);
        e->size = s.size;
        e->date = s.date;
        e->time = s.time;
        if (file_list) file_list_tail->next = e;
        else file_list = e;
        file_list_tail = e;
        ++file_count;
    }
}

// Short names: single-letter names so that an order reads as one word.
const std::vector<entry_spec> short_set = {
    {"a", "b", ".txt", 30, 100, 5}, {"b", "a", ".txt", 10, 100, 3}, {"c", "c", ".exe", 20, 90, 9},
    {"d", "a", "", 10, 100, 3},     {"e", "B", ".doc", 20, 100, 5},
};

// Long names, read as the letters p, q, r, s in this order.
const std::vector<entry_spec> long_set = {
    {"beta.DOC", "", ".DOC", 0, 0, 0}, {"Alpha.doc", "", ".doc", 0, 0, 0},
    {"alpha.txt", "", ".txt", 0, 0, 0}, {"BETA.doc", "", ".doc", 0, 0, 0},
};

// Two of the long names begin with the same letter apart from case, so the first letter would not
// tell them apart clearly. The position in long_set is used instead: "Alpha.doc" is at index 1 and
// gives 'q'. The comparison is exact, as "beta.DOC" and "BETA.doc" differ only in case.
char letter_of(const file_entry* e) {
    for (size_t i = 0; i < long_set.size(); ++i) {
        if (std::string(long_set[i].name) == e->name) return static_cast<char>('p' + i);
    }
    return e->name[0];
}

struct sort_case {
    uint8_t sort;
    uint8_t reverse;
    uint8_t long_names;
    const char* expected;   // the first letter of each name in the sorted order
};

// Each case starts from fresh core state. The test owns list_sentinel as well as the entries and
// gives both back, then clears the pointer so that no later test sees a freed block.
class SortFileList : public ::testing::TestWithParam<sort_case> {
protected:
    void SetUp() override {
        reset_core_state();
        list_sentinel = static_cast<file_entry*>(rt_alloc(sizeof(file_entry)));
    }
    void TearDown() override {
        free_built_list();
        rt_free(list_sentinel);
        list_sentinel = nullptr;
        long_names_active = 0;
    }
};

TEST_P(SortFileList, OrdersByTheSettings) {
    const sort_case& c = GetParam();
    settings.sort = c.sort;
    settings.reverse = c.reverse;
    long_names_active = c.long_names;
    // The row set must suit the switch: the long set has no bases, sizes or dates to sort by.
    build_list(c.long_names ? long_set : short_set);
    order_file_list();
    std::string letters;
    for (file_entry* e = file_list; e; e = e->next) letters += c.long_names ? letter_of(e) : e->name[0];
    EXPECT_EQ(c.expected, letters) << "sort " << int(c.sort) << " reverse " << int(c.reverse);
}

// In the short set by extension, d has none and comes first, then e (.doc) and c (.exe); a and b
// are both .txt, so base "a" puts b before a: "decba". By date, c is oldest, and the time splits
// the rest: b and d at 3, a and e at 5. A reversed sort is not the forward one read backwards:
// sizes give "bdcea" but "acebd", since c stays before e and b before d.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, SortFileList,
    ::testing::Values(
        // Short names: the extension then the base in byte order ("B" before "a").
        sort_case{SORT_EXTENSION, 0, 0, "decba"}, sort_case{SORT_EXTENSION, 1, 0, "abced"},
        sort_case{SORT_NAME, 0, 0, "edbac"}, sort_case{SORT_NAME, 1, 0, "cabde"},
        // Sizes and dates: equal keys keep the search order.
        sort_case{SORT_SIZE, 0, 0, "bdcea"}, sort_case{SORT_SIZE, 1, 0, "acebd"},
        sort_case{SORT_DATE, 0, 0, "cbdae"}, sort_case{SORT_DATE, 1, 0, "aebdc"},
        // No sort.
        sort_case{SORT_NONE, 0, 0, "abcde"}, sort_case{SORT_NONE, 1, 0, "abcde"},
        sort_case{5, 0, 0, "abcde"}, sort_case{255, 1, 0, "abcde"},   // no such sort
        // Long names: case folded forward; the reversed extension pass is case-sensitive.
        sort_case{SORT_EXTENSION, 0, 1, "qpsr"}, sort_case{SORT_EXTENSION, 1, 1, "rsqp"},
        sort_case{SORT_NAME, 0, 1, "qrps"}, sort_case{SORT_NAME, 1, 1, "sprq"}));

// Calls each comparator directly on one pair whose values sit where a careless comparison would go
// wrong.
TEST(Comparators, TableOfResults) {
    file_entry a{}, b{};
    char name_a[] = "Name", name_b[] = "name";
    a.name = name_a;
    b.name = name_b;
    rt_strlcpy(a.base, "ABC", BASE_CAP);
    rt_strlcpy(b.base, "ABCD", BASE_CAP);
    rt_strlcpy(a.ext, ".Doc", EXT_CAP);
    rt_strlcpy(b.ext, ".doc", EXT_CAP);
    // The sizes differ across the 32-bit border: looking at the low halves alone would compare
    // 0xFFFFFFFF with 0 and call a the larger.
    a.size = 0xFFFFFFFFull;
    b.size = 0x100000000ull;
    // As a signed 16-bit number 0x8000 would be negative and sort before 1; as an unsigned one it
    // is the later date.
    a.date = 0x8000;
    b.date = 0x0001;
    a.time = 5;
    b.time = 5;
    struct { list_comparator compare; int expected; const char* label; } cases[] = {
        {cmp_name, -1, "prefix is less"},      {cmp_name_rev, 1, "reversed"},
        {cmp_long_name, 0, "case folded"},     {cmp_long_name_rev, 0, "case folded"},
        {cmp_ext, 0, "case folded"},           {cmp_ext_rev, 1, "'D' < 'd', reversed"},
        {cmp_size, -1, "full width"},          {cmp_size_rev, 1, "full width"},
        {cmp_date, 1, "unsigned"},             {cmp_date_rev, -1, "unsigned"},
        {cmp_time, 0, "equal"},                {cmp_time_rev, 0, "equal"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.compare(&a, &b)) << c.label;
}

// Through the directory reader: directories first after any sort, in their sorted order.
class DirsFirst : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        add_drive('C');
        // Directories and files are added in turn, neither grouped nor in name order, so a sort or
        // a regrouping that did nothing would show.
        add_dir("C:\\S\\zeta");
        add_file("C:\\S\\a.txt", 5);
        add_dir("C:\\S\\m");
        add_file("C:\\S\\b.txt", 5);
        add_file("C:\\S\\c.txt", 1);
        list_sentinel = static_cast<file_entry*>(rt_alloc(sizeof(file_entry)));
        settings.batch_mode = 1;
        settings.color = 0;
        add_target_spec("C:\\S\\*.*");
        // The group is the single spec just added, at index 0.
        group_first = group_last = 0;
        // Long names keep the case in which they were added, which the expected strings rely on.
        long_names_active = 1;
        install_exit_trap();
    }
    void TearDown() override {
        remove_exit_trap();
        // These entries come from the directory reader, so they go back through release_file_list
        // and not through the helper for hand-built ones.
        release_file_list();
        rt_free(list_sentinel);
        list_sentinel = nullptr;
        long_names_active = 0;
        reset_core_state();
    }
    // The settings have to be in place before the read, because read_directory also does the
    // ordering. The earlier list is released first, as one test calls this several times.
    std::string names_after(uint8_t sort, uint8_t reverse, uint8_t dir_first) {
        settings.sort = sort;
        settings.reverse = reverse;
        settings.dir_first = dir_first;
        release_file_list();
        read_directory();
        std::string out;
        for (file_entry* e = file_list; e; e = e->next) out += std::string(e->name) + " ";
        return out;
    }
};

// The last line shows where directories fall when they are not moved to the front: their size is
// below that of c.txt, 1 byte, so a reversed size sort puts them at the end, with zeta still
// before m because their sizes are equal.
TEST_F(DirsFirst, AfterEverySort) {
    EXPECT_EQ("zeta m a.txt b.txt c.txt ", names_after(SORT_NONE, 0, 1));
    EXPECT_EQ("zeta a.txt m b.txt c.txt ", names_after(SORT_NONE, 0, 0));
    EXPECT_EQ("zeta a.txt m b.txt c.txt ", names_after(5, 1, 0));   // no such sort
    EXPECT_EQ("m zeta a.txt b.txt c.txt ", names_after(SORT_NAME, 0, 1));
    EXPECT_EQ("zeta m c.txt b.txt a.txt ", names_after(SORT_NAME, 1, 1));
    EXPECT_EQ("zeta m c.txt a.txt b.txt ", names_after(SORT_SIZE, 0, 1));   // equal sizes keep search order
    EXPECT_EQ("a.txt b.txt c.txt zeta m ", names_after(SORT_SIZE, 1, 0));
}

}  // namespace
