// The stable merge sort of singly linked lists, the comparators of file entries, and the
// file list's sort: the keys a setting names, directories first, then by packed keys
// where the build sorts them so, else by merging the list itself.
#include "scan/sorting.h"

#include "settings/settings.h"
#include "rt/build_types.h"
#include "rt/rt.h"
#include "scan/key_sort.h"
#include "scan/specs.h"

namespace {

// The list being sorted: where its links are, how it compares, and the merge head.
struct list_sort {
    size_t          link_offset;
    list_comparator compare;
    void*           sentinel;
};

void*& link_of(const list_sort& sort, void* record) {
    return *reinterpret_cast<void**>(static_cast<char*>(record) + sort.link_offset);
}

// Merges two sorted lists; on equal records a's come first, which keeps the sort stable.
void* merge_two(const list_sort& sort, void* a, void* b) {
    void* tail = sort.sentinel;
    while (a && b) {
        if (sort.compare(a, b) > 0) {
            link_of(sort, tail) = b;
            tail = b;
            b = link_of(sort, b);
        } else {
            link_of(sort, tail) = a;
            tail = a;
            a = link_of(sort, a);
        }
    }
    link_of(sort, tail) = a ? a : b;
    return link_of(sort, sort.sentinel);
}

// Lists of 2^i runs, earlier records in higher bins; 32 bins hold 2^32 - 1 runs.
enum { SORT_BINS = 32 };

// Cuts the run in order that starts the list at head off it; returns what follows the run.
void* cut_run(const list_sort& sort, void* head) {
    void* last = head;
    while (link_of(sort, last) && sort.compare(last, link_of(sort, last)) <= 0) last = link_of(sort, last);
    void* rest = link_of(sort, last);
    link_of(sort, last) = nullptr;
    return rest;
}

// Bottom-up merge sort: each run of records already in order (a record alone at least) is
// merged into the bins like a carry through binary digits; the bins are then merged from
// the smallest up. Lists that come in a few sorted stretches, as the names a shell expands
// do, take a few merges. Every merge has the earlier records as its first run, so equal
// records keep their order. No record is walked more than once per merge it takes part in.
void* sort_bins(const list_sort& sort, void* head) {
    void* bins[SORT_BINS] = {};
    while (head) {
        void* carry = head;
        head = cut_run(sort, head);
        unsigned i = 0;
        for (; i + 1 < SORT_BINS && bins[i]; ++i) {
            carry = merge_two(sort, bins[i], carry);
            bins[i] = nullptr;
        }
        bins[i] = bins[i] ? merge_two(sort, bins[i], carry) : carry;
    }
    void* result = nullptr;
    for (unsigned i = 0; i < SORT_BINS; ++i) {
        if (bins[i]) result = result ? merge_two(sort, bins[i], result) : bins[i];
    }
    return result;
}

const file_entry* entry(const void* record) { return static_cast<const file_entry*>(record); }

int compare_bytes(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    while (*p && *p == *q) {
        ++p;
        ++q;
    }
    if (*p == *q) return 0;
    return *p < *q ? -1 : 1;
}

template <typename T>
int compare_values(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The keys of each sort setting, forward and reversed: ties of the primary key go by the
// secondary one. The name keys are written with the short-name comparators; long-name
// groups take the long-name ones.
struct setting_keys {
    list_comparator primary;
    list_comparator secondary;   // null: none
};

const setting_keys keys_by_sort[][2] = {
    {{cmp_ext, cmp_name}, {cmp_ext_rev, cmp_name_rev}},     // SORT_EXTENSION: then name
    {{cmp_name, cmp_ext}, {cmp_name_rev, cmp_ext_rev}},     // SORT_NAME: then extension
    {{cmp_size, nullptr}, {cmp_size_rev, nullptr}},         // SORT_SIZE
    {{cmp_date, cmp_time}, {cmp_date_rev, cmp_time_rev}},   // SORT_DATE: then time
};
static_assert(sizeof keys_by_sort / sizeof keys_by_sort[0] == SORT_NONE, "SORT_NONE and above keep the order");

// Each comparator with the bytes of an entry that order the same way.
const key_part key_parts[] = {
    {cmp_name, FIELD_BASE, 0},             {cmp_name_rev, FIELD_BASE, 1},
    {cmp_long_name, FIELD_NAME_FOLDED, 0}, {cmp_long_name_rev, FIELD_NAME_FOLDED, 1},
    {cmp_ext, FIELD_EXT_FOLDED, 0},        {cmp_ext_rev, FIELD_EXT_BYTES, 1},
    {cmp_size, FIELD_SIZE, 0},             {cmp_size_rev, FIELD_SIZE, 1},
    {cmp_date, FIELD_DATE, 0},             {cmp_date_rev, FIELD_DATE, 1},
    {cmp_time, FIELD_TIME, 0},             {cmp_time_rev, FIELD_TIME, 1},
};

key_part part_of(list_comparator compare) {
    if (long_names_active && compare == cmp_name) compare = cmp_long_name;
    if (long_names_active && compare == cmp_name_rev) compare = cmp_long_name_rev;
    for (const key_part& part : key_parts) {
        if (part.compare == compare) return part;
    }
    return key_part{nullptr, FIELD_SIZE, 0};
}

// The keys the settings sort by; false when they leave the list in the order of the
// searches.
bool choose_keys(sort_keys* keys) {
    if (settings.sort >= sizeof keys_by_sort / sizeof keys_by_sort[0]) return false;
    const setting_keys& chosen = keys_by_sort[settings.sort][settings.reverse ? 1 : 0];
    keys->primary = part_of(chosen.primary);
    keys->secondary = part_of(chosen.secondary);
    return true;
}

// A list of entries with its last one and its length.
struct entry_list {
    file_entry* head;
    file_entry* tail;
    size_t      count;
};

void append(entry_list& list, file_entry* e) {
    if (list.tail) list.tail->next = e;
    else list.head = e;
    list.tail = e;
    ++list.count;
}

const sort_keys* running_keys = nullptr;   // the keys of the running list merge

int compare_running(const void* a, const void* b) { return compare_by_keys(entry(a), entry(b), *running_keys); }

// Sorts one list by the keys: by packed keys where the build does so and the memory is
// there, else by merging the list itself, which needs none. Writes the sorted entries to
// listed (where it is not null) and returns true, or false where the merge of the list
// itself, which keeps no order, sorted them.
bool sort_list(entry_list& list, const sort_keys& keys, file_entry** listed) {
    if (list.count < 2) {
        if (listed && list.head) listed[0] = list.head;
        return true;
    }
    if (sort_by_packed_keys(&list.head, &list.tail, list.count, keys, listed)) return true;
    running_keys = &keys;
    list.head = static_cast<file_entry*>(
        merge_sort_list(list.head, offsetof(file_entry, next), compare_running, list_sentinel));
    list.tail = list.head;
    while (list.tail->next) list.tail = list.tail->next;
    return false;
}

// Lists shorter than this are walked without their order in an array: their entries
// lie in few enough pages that asking one entry ahead is enough, and the array would
// only add to the listing's memory.
const size_t LISTED_ORDER_FROM = size_t{SORT_KEY_BLOCK} * 32;

// Room for the sorted list's order, for a long list where the build sorts by packed keys
// (the DOS build, whose heap is full of entries, keeps none); null without the memory.
file_entry** take_listed_order(size_t count) {
    if (SORT_KEY_BLOCK == 0 || count < LISTED_ORDER_FROM) return nullptr;
    return static_cast<file_entry**>(rt_alloc(count * sizeof(file_entry*)));
}

}  // namespace

// A list already in order (the specifications a shell hands over, for one) is seen so in
// one walk, and left as it is: a stable sort would not move a record of it.
void* merge_sort_list(void* head, size_t link_offset, list_comparator compare, void* sentinel) {
    list_sort sort = {link_offset, compare, sentinel};
    void* record = head;
    while (record && link_of(sort, record) && compare(record, link_of(sort, record)) <= 0) record = link_of(sort, record);
    if (!record || !link_of(sort, record)) return head;
    return sort_bins(sort, head);
}

int cmp_name(const void* a, const void* b) { return compare_bytes(entry(a)->base, entry(b)->base); }
int cmp_long_name(const void* a, const void* b) {
    return rt_compare_folded(entry(a)->name, entry(b)->name);
}
int cmp_ext(const void* a, const void* b) { return rt_compare_folded(entry(a)->ext, entry(b)->ext); }
int cmp_size(const void* a, const void* b) { return compare_values(entry(a)->size, entry(b)->size); }
int cmp_date(const void* a, const void* b) { return compare_values(entry(a)->date, entry(b)->date); }
int cmp_time(const void* a, const void* b) { return compare_values(entry(a)->time, entry(b)->time); }

int cmp_name_rev(const void* a, const void* b) { return cmp_name(b, a); }
int cmp_long_name_rev(const void* a, const void* b) { return cmp_long_name(b, a); }
int cmp_ext_rev(const void* a, const void* b) { return compare_bytes(entry(b)->ext, entry(a)->ext); }
int cmp_size_rev(const void* a, const void* b) { return cmp_size(b, a); }
int cmp_date_rev(const void* a, const void* b) { return cmp_date(b, a); }
int cmp_time_rev(const void* a, const void* b) { return cmp_time(b, a); }

// With dir_first the directories and the files are sorted apart and then joined: a stable
// sort by the keys followed by a stable one that puts directories first gives the same.
void order_file_list(void) {
    forget_listed_order();
    sort_keys keys;
    bool sorted = choose_keys(&keys);
    if (!sorted && !settings.dir_first) return;
    entry_list dirs = {nullptr, nullptr, 0};
    entry_list files = {nullptr, nullptr, 0};
    for (file_entry* e = file_list; e; e = e->next) append(settings.dir_first && e->is_dir ? dirs : files, e);
    if (dirs.tail) dirs.tail->next = nullptr;
    if (files.tail) files.tail->next = nullptr;
    if (sorted) {
        file_entry** listed = take_listed_order(dirs.count + files.count);
        bool kept = sort_list(dirs, keys, listed);
        kept = sort_list(files, keys, listed ? listed + dirs.count : nullptr) && kept;
        if (kept && listed) keep_listed_order(listed, dirs.count + files.count);
        else if (listed) rt_free(listed);
    }
    if (dirs.tail) dirs.tail->next = files.head;
    file_list = dirs.head ? dirs.head : files.head;
    file_list_tail = files.tail ? files.tail : dirs.tail;
}
