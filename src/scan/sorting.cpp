// The stable merge sort of singly linked lists and the file list's sort keys.
#include "scan/sorting.h"

#include "app/settings.h"
#include "rt/rt.h"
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

// Lists of 2^i records, earlier records in higher bins; 32 bins hold 2^32 - 1 records.
enum { SORT_BINS = 32 };

// Bottom-up merge sort: each record is merged, as a run of one, into the bins like a
// carry through binary digits; the bins are then merged from the smallest up. Every merge
// has the earlier records as its first run, so equal records keep their order, and a
// stable sort has one result whatever its shape: the order of the given comparator, ties
// in list order. No record is walked more than once per merge it takes part in.
void* sort_bins(const list_sort& sort, void* head) {
    void* bins[SORT_BINS] = {};
    while (head) {
        void* carry = head;
        head = link_of(sort, head);
        link_of(sort, carry) = nullptr;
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

list_comparator current_comparator = nullptr;   // the comparator of the running merge_sort

const file_entry* entry(const void* record) { return static_cast<const file_entry*>(record); }

unsigned folded(char c) {
    unsigned u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

// Byte order of two texts after folding A-Z to lower case; a prefix is less.
int compare_folded(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned ca = folded(*a), cb = folded(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

int compare_bytes(const char* a, const char* b) {
    int r = rt_strcmp(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

template <typename T>
int compare_values(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The passes of one sort setting, applied in order; null ends them. The name passes are
// written with the short-name comparators and take the long-name ones in long-name groups.
struct sort_passes {
    list_comparator forward[2];
    list_comparator reversed[2];
};

const sort_passes passes_by_sort[] = {
    {{cmp_name, cmp_ext}, {cmp_name_rev, cmp_ext_rev}},     // 0: extension, then name
    {{cmp_ext, cmp_name}, {cmp_ext_rev, cmp_name_rev}},     // 1: name, then extension
    {{cmp_size, nullptr}, {cmp_size_rev, nullptr}},         // 2: size
    {{cmp_time, cmp_date}, {cmp_time_rev, cmp_date_rev}},   // 3: date, then time
};

// Two stable passes, the first by one key and the second by another, order the list as
// one stable pass by the second key with ties broken by the first.
list_comparator primary_key = nullptr;
list_comparator secondary_key = nullptr;

int compare_two_keys(const void* a, const void* b) {
    int by_primary = primary_key(a, b);
    return by_primary ? by_primary : secondary_key(a, b);
}

list_comparator for_group(list_comparator pass) {
    if (!long_names_active) return pass;
    if (pass == cmp_name) return cmp_long_name;
    if (pass == cmp_name_rev) return cmp_long_name_rev;
    return pass;
}

}  // namespace

void* merge_sort_list(void* head, size_t link_offset, list_comparator compare, void* sentinel) {
    list_sort sort = {link_offset, compare, sentinel};
    return sort_bins(sort, head);
}

file_entry* merge_runs(file_entry* a, file_entry* b) {
    list_sort sort = {offsetof(file_entry, next), current_comparator, list_sentinel};
    return static_cast<file_entry*>(merge_two(sort, a, b));
}

void merge_sort(list_comparator compare) {
    current_comparator = compare;
    file_list = static_cast<file_entry*>(
        merge_sort_list(file_list, offsetof(file_entry, next), compare, list_sentinel));
}

void sort_file_list(void) {
    if (settings.sort >= sizeof passes_by_sort / sizeof passes_by_sort[0]) return;
    const sort_passes& passes = passes_by_sort[settings.sort];
    const list_comparator* order = settings.reverse ? passes.reversed : passes.forward;
    if (!order[1]) {
        merge_sort(for_group(order[0]));
        return;
    }
    primary_key = for_group(order[1]);
    secondary_key = for_group(order[0]);
    merge_sort(compare_two_keys);
}

void put_directories_first(void) {
    file_entry* dirs = nullptr;
    file_entry** dirs_end = &dirs;
    file_entry* files = nullptr;
    file_entry** files_end = &files;
    file_entry* last_file = nullptr;
    file_entry* last_dir = nullptr;
    for (file_entry* e = file_list; e; e = e->next) {
        if (e->is_dir) {
            *dirs_end = e;
            dirs_end = &e->next;
            last_dir = e;
        } else {
            *files_end = e;
            files_end = &e->next;
            last_file = e;
        }
    }
    *files_end = nullptr;
    *dirs_end = files;
    file_list = dirs;
    file_list_tail = last_file ? last_file : last_dir;
}

int cmp_name(const void* a, const void* b) { return compare_bytes(entry(a)->base, entry(b)->base); }
int cmp_long_name(const void* a, const void* b) {
    return compare_folded(entry(a)->name, entry(b)->name);
}
int cmp_ext(const void* a, const void* b) { return compare_folded(entry(a)->ext, entry(b)->ext); }
int cmp_size(const void* a, const void* b) { return compare_values(entry(a)->size, entry(b)->size); }
int cmp_date(const void* a, const void* b) { return compare_values(entry(a)->date, entry(b)->date); }
int cmp_time(const void* a, const void* b) { return compare_values(entry(a)->time, entry(b)->time); }

int cmp_name_rev(const void* a, const void* b) { return cmp_name(b, a); }
int cmp_long_name_rev(const void* a, const void* b) { return cmp_long_name(b, a); }
int cmp_ext_rev(const void* a, const void* b) { return compare_bytes(entry(b)->ext, entry(a)->ext); }
int cmp_size_rev(const void* a, const void* b) { return cmp_size(b, a); }
int cmp_date_rev(const void* a, const void* b) { return cmp_date(b, a); }
int cmp_time_rev(const void* a, const void* b) { return cmp_time(b, a); }

int cmp_dirs_first(const void* a, const void* b) {
    bool dir_a = entry(a)->is_dir != 0;
    bool dir_b = entry(b)->is_dir != 0;
    if (dir_a && !dir_b) return -1;
    if (dir_b && !dir_a) return 1;
    return 0;
}
