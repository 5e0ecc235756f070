// The stable merge sort of singly linked lists and the file list's sort keys.
#include "scan/sorting.h"

#include "settings/settings.h"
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

unsigned folded(unsigned c) { return c - 'A' < 26u ? c + ('a' - 'A') : c; }

// Byte order of two texts after folding A-Z to lower case; a prefix is less. Equal bytes
// need no folding, so only a difference is folded, to tell a case difference from a real
// one.
inline int compare_folded(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        unsigned ca = *p, cb = *q;
        if (ca == cb) {
            if (ca == 0) return 0;
            continue;
        }
        ca = folded(ca);
        cb = folded(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
}

inline int compare_bytes(const char* a, const char* b) {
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

// ---- the file list's own sort: one pass for the sort keys and dir_first ----

// The order of a sort setting with dir_first: directories before files, each part by
// the keys. A stable sort by the keys followed by the stable directories-first walk
// gives the same order, since both keep ties in list order.
inline int dirs_before_files(const file_entry* a, const file_entry* b) {
    bool dir_a = a->is_dir != 0, dir_b = b->is_dir != 0;
    if (dir_a == dir_b) return 0;
    return dir_a ? -1 : 1;
}

// The keys of the common settings, compared in line; any other setting goes through the
// comparators of its passes.
struct long_name_then_ext {   // sort 1 forward, long names
    static int compare(const file_entry* a, const file_entry* b) {
        int by_name = compare_folded(a->name, b->name);
        return by_name ? by_name : compare_folded(a->ext, b->ext);
    }
};

struct base_then_ext {        // sort 1 forward, short names
    static int compare(const file_entry* a, const file_entry* b) {
        int by_base = compare_bytes(a->base, b->base);
        return by_base ? by_base : compare_folded(a->ext, b->ext);
    }
};

struct passes_keys {          // any setting: its primary key, ties by its secondary one
    static int compare(const file_entry* a, const file_entry* b) {
        int by_primary = primary_key(a, b);
        return by_primary || !secondary_key ? by_primary : secondary_key(a, b);
    }
};

bool dirs_go_first = false;   // the running sort puts directories first

template <typename Keys>
inline int order_of(const file_entry* a, const file_entry* b) {
    if (dirs_go_first) {
        int by_kind = dirs_before_files(a, b);
        if (by_kind) return by_kind;
    }
    return Keys::compare(a, b);
}

// A sorted run of the file list with its last entry.
struct entry_run {
    file_entry* head;
    file_entry* tail;
};

// Merges two sorted runs, a's entries first on equal keys. The next entries of both runs
// are asked for ahead of the comparison: a run's entries lie anywhere in memory once
// merged, and the comparison would otherwise wait for each one in turn.
template <typename Keys>
entry_run merge_entry_runs(entry_run a, entry_run b) {
    file_entry* head;
    file_entry** link = &head;
    file_entry* x = a.head;
    file_entry* y = b.head;
    for (;;) {
        rt_prefetch(x->next);
        rt_prefetch(y->next);
        if (order_of<Keys>(x, y) > 0) {
            *link = y;
            link = &y->next;
            y = y->next;
            if (!y) {
                *link = x;
                return entry_run{head, a.tail};
            }
        } else {
            *link = x;
            link = &x->next;
            x = x->next;
            if (!x) {
                *link = y;
                return entry_run{head, b.tail};
            }
        }
    }
}

// Runs up to 2^RUN_LEVEL entries are merged in pairs, while they still fit the
// processor's cache; longer ones wait in a table of SORT_RUN_SLOTS runs and are merged
// all at once at the end, in one pass over the list instead of one pass per doubling.
enum { RUN_LEVEL = 11 };

// The runs waiting for the final merge, in list order.
struct run_table {
    entry_run runs[SORT_RUN_SLOTS];
    unsigned  count;
};

// Adds a run after the others; a full table first merges its runs in pairs.
template <typename Keys>
void add_run(run_table& table, entry_run run) {
    if (table.count == SORT_RUN_SLOTS) {
        for (unsigned i = 0; i < SORT_RUN_SLOTS / 2; ++i) {
            table.runs[i] = merge_entry_runs<Keys>(table.runs[2 * i], table.runs[2 * i + 1]);
        }
        table.count = SORT_RUN_SLOTS / 2;
    }
    table.runs[table.count++] = run;
}

// The merge of many runs: a tournament whose every match keeps its loser, so that each
// entry taken out costs one match per level, replayed from its run's leaf to the top.
// Equal entries go to the earlier run, which keeps the sort stable. A run's next entry is
// asked for as soon as its head changes: the head usually waits several rounds before it
// is taken, long enough for the entry to arrive.
template <typename Keys>
struct tournament {
    file_entry* heads[SORT_RUN_SLOTS];    // each run's next entry, null once used up
    uint8_t     losers[SORT_RUN_SLOTS];   // the loser of each match, nodes 1 to leaves - 1
    unsigned    leaves;                   // a power of two, at least the run count

    bool beats(unsigned a, unsigned b) const {
        if (!heads[b]) return true;
        if (!heads[a]) return false;
        int by_order = order_of<Keys>(heads[a], heads[b]);
        return by_order < 0 || (by_order == 0 && a < b);
    }

    // The winner of the matches below node; records their losers.
    unsigned play(unsigned node) {
        if (node >= leaves) return node - leaves;
        unsigned left = play(2 * node), right = play(2 * node + 1);
        bool left_wins = beats(left, right);
        losers[node] = static_cast<uint8_t>(left_wins ? right : left);
        return left_wins ? left : right;
    }

    entry_run merge(const run_table& table) {
        leaves = 1;
        while (leaves < table.count) leaves *= 2;
        for (unsigned i = 0; i < leaves; ++i) {
            heads[i] = i < table.count ? table.runs[i].head : nullptr;
            if (heads[i]) rt_prefetch(heads[i]->next);
        }
        file_entry* head;
        file_entry** link = &head;
        file_entry* last = nullptr;
        for (unsigned winner = play(1); heads[winner];) {
            last = heads[winner];
            *link = last;
            link = &last->next;
            heads[winner] = last->next;
            if (heads[winner]) rt_prefetch(heads[winner]->next);
            for (unsigned node = (winner + leaves) / 2; node; node /= 2) {
                unsigned other = losers[node];
                if (beats(other, winner)) {
                    losers[node] = static_cast<uint8_t>(winner);
                    winner = other;
                }
            }
        }
        *link = nullptr;
        return entry_run{head, last};
    }
};

// Bottom-up merge sort: entries are merged, as runs of one, into bins like a carry
// through binary digits (earlier entries in higher bins, so each merge has the earlier
// run first); runs that outgrow the bins go to the run table, and so do the bins' runs
// at the end, earliest first, for the final merge. Every step keeps equal entries in
// list order.
template <typename Keys>
entry_run sort_entries(file_entry* list) {
    entry_run bins[RUN_LEVEL] = {};
    run_table table;
    table.count = 0;
    while (list) {
        entry_run carry = {list, list};
        list = list->next;
        carry.head->next = nullptr;
        unsigned i = 0;
        for (; i < RUN_LEVEL && bins[i].head; ++i) {
            carry = merge_entry_runs<Keys>(bins[i], carry);
            bins[i] = entry_run{nullptr, nullptr};
        }
        if (i < RUN_LEVEL) bins[i] = carry;
        else add_run<Keys>(table, carry);
    }
    for (unsigned i = RUN_LEVEL; i-- > 0;) {
        if (bins[i].head) add_run<Keys>(table, bins[i]);
    }
    if (table.count == 0) return entry_run{nullptr, nullptr};
    if (table.count == 1) return table.runs[0];
    if (table.count == 2) return merge_entry_runs<Keys>(table.runs[0], table.runs[1]);
    if constexpr (SORT_RUN_SLOTS > 2) {
        tournament<Keys> final_merge;
        return final_merge.merge(table);
    } else {
        return table.runs[0];   // two slots never hold more than two runs
    }
}

template <typename Keys>
void sort_file_entries() {
    dirs_go_first = settings.dir_first != 0;
    entry_run sorted = sort_entries<Keys>(file_list);
    file_list = sorted.head;
    file_list_tail = sorted.tail;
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

void order_file_list(void) {
    if (!file_list) return;
    if (settings.sort >= sizeof passes_by_sort / sizeof passes_by_sort[0]) {
        if (settings.dir_first) put_directories_first();
        return;
    }
    if constexpr (SORT_KEYS_IN_LINE) {
        if (settings.sort == 1 && !settings.reverse) {
            if (long_names_active) sort_file_entries<long_name_then_ext>();
            else sort_file_entries<base_then_ext>();
            return;
        }
    }
    const sort_passes& passes = passes_by_sort[settings.sort];
    const list_comparator* order = settings.reverse ? passes.reversed : passes.forward;
    primary_key = for_group(order[1] ? order[1] : order[0]);
    secondary_key = order[1] ? for_group(order[0]) : nullptr;
    sort_file_entries<passes_keys>();
}
