// The ordering of the specifications and the groups of adjacent ones that share one
// directory, which list_specs (src/app/groups.cpp) lists one after another. On the host
// the shell expands wildcards, so tens of thousands of specifications arrive: the
// ordering and the covering checks stay n log n.
#include "run/exit.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/sorting.h"
#include "scan/specs.h"

namespace {

bool text_greater(const char* a, const char* b) { return rt_strcmp(a, b) > 0; }

// Heap sort of the table into ascending byte order. Equal texts are equal bytes, so the
// result is the one any correct sort gives.
void sift_down(char** table, size_t root, size_t end) {
    for (;;) {
        size_t child = 2 * root + 1;
        if (child >= end) return;
        if (child + 1 < end && text_greater(table[child + 1], table[child])) ++child;
        if (!text_greater(table[child], table[root])) return;
        char* swap = table[root];
        table[root] = table[child];
        table[child] = swap;
        root = child;
    }
}

// Length of a specification's directory part: up to and including its last backslash.
size_t dir_length(const char* spec) {
    const char* last = rt_strrchr(spec, '\\');
    return last ? static_cast<size_t>(last - spec) + 1 : 0;
}

// One specification of a group, split after the group's directory at its last dot.
struct cover_key {
    cover_key*  next;          // link of the duplicate search
    const char* name;          // before the last dot
    size_t      name_length;
    const char* ext;           // after it, without the dot
    size_t      ext_length;
    uint8_t     wild;          // name or extension holds a wildcard
    uint8_t     dropped;       // covered by an earlier specification
};

void split_key(cover_key* key, const char* tail) {
    const char* dot = rt_strrchr(tail, '.');
    size_t length = rt_strlen(tail);
    key->name = tail;
    key->name_length = dot ? static_cast<size_t>(dot - tail) : length;
    key->ext = dot ? dot + 1 : tail + length;
    key->ext_length = dot ? length - key->name_length - 1 : 0;
    key->wild = 0;
    for (const char* p = tail; *p; ++p) {
        if (*p == '*' || *p == '?') key->wild = 1;
    }
    key->dropped = 0;
    key->next = nullptr;
}

int compare_keys(const void* a, const void* b) {
    const cover_key* ka = static_cast<const cover_key*>(a);
    const cover_key* kb = static_cast<const cover_key*>(b);
    int by_name = rt_compare_folded_spans(ka->name, ka->name_length, kb->name, kb->name_length);
    if (by_name) return by_name;
    return rt_compare_folded_spans(ka->ext, ka->ext_length, kb->ext, kb->ext_length);
}

bool covers(const cover_key& a, const cover_key& b) {
    return wild_match_spans(a.name, a.name_length, b.name, b.name_length) &&
           wild_match_spans(a.ext, a.ext_length, b.ext, b.ext_length);
}

// Without wildcards two specifications match only when they are equal after case
// folding, so of equal plain ones all but the first are dropped: either the first
// covers them, or whatever covered the first covers them too. The stable sort keeps the
// first of each run in front.
void drop_plain_duplicates(cover_key* keys, size_t count) {
    cover_key* head = nullptr;
    cover_key** link = &head;
    for (size_t i = 0; i < count; ++i) {
        if (keys[i].wild) continue;
        *link = &keys[i];
        link = &keys[i].next;
    }
    cover_key sentinel;
    head = static_cast<cover_key*>(merge_sort_list(head, offsetof(cover_key, next), compare_keys, &sentinel));
    for (cover_key* p = head; p && p->next; p = p->next) {
        if (compare_keys(p, p->next) == 0) p->next->dropped = 1;
    }
}

// Marks every key that an earlier kept key covers. A plain key can be covered only by an
// earlier kept key with wildcards (or by an equal plain one, handled before), so it is
// checked against those; a key with wildcards is checked against every earlier kept one.
void mark_covered(cover_key* keys, size_t count, size_t* wild_kept) {
    drop_plain_duplicates(keys, count);
    size_t wild_count = 0;
    for (size_t k = 0; k < count; ++k) {
        cover_key& key = keys[k];
        if (key.dropped) continue;
        if (!key.wild) {
            for (size_t w = 0; w < wild_count && !key.dropped; ++w) {
                if (covers(keys[wild_kept[w]], key)) key.dropped = 1;
            }
            continue;
        }
        for (size_t i = 0; i < k && !key.dropped; ++i) {
            if (!keys[i].dropped && covers(keys[i], key)) key.dropped = 1;
        }
        if (!key.dropped) wild_kept[wild_count++] = k;
    }
}

void* allocate(size_t bytes) {
    void* block = rt_alloc(bytes);
    if (!block) exit_program(EXIT_NO_MEMORY, nullptr);
    return block;
}

// Drops the covered specifications of the group of count entries at first, moving the
// kept ones, in order, to the slots from kept_at on. The dropped ones go to the vacated
// slots: every slot keeps a text until list_specs (src/app/groups.cpp) releases the
// dropped ones at its end.
// Returns the number kept.
unsigned keep_uncovered(unsigned first, unsigned count, unsigned kept_at) {
    cover_key* keys = nullptr;
    size_t* wild_kept = nullptr;
    if (count > 1) {
        keys = static_cast<cover_key*>(allocate(count * sizeof(cover_key)));
        wild_kept = static_cast<size_t*>(allocate(count * sizeof(size_t)));
        for (unsigned i = 0; i < count; ++i) split_key(&keys[i], target_specs[first + i] + group_dir_length);
        mark_covered(keys, count, wild_kept);
    }
    unsigned kept = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (keys && keys[i].dropped) continue;
        char* swap = target_specs[kept_at + kept];
        target_specs[kept_at + kept] = target_specs[first + i];
        target_specs[first + i] = swap;
        ++kept;
    }
    rt_free(wild_kept);
    rt_free(keys);
    return kept;
}

// The group's directory, long-name use, column count and volume label, from its first
// specification.
void set_up_group(const char* spec) {
    group_dir_length = static_cast<unsigned>(dir_length(spec));
    rt_memcpy(group_dir, spec, group_dir_length);
    group_dir[group_dir_length] = 0;
    focus_directory(group_dir);
    root_path[0] = spec[0];
    long_names_active = settings.long_names_enabled && lfn_volume_info(root_path, fs_name_buffer) == 0;
    if (long_names_active && column_count == 3) column_count = 4;
    read_volume_label(group_dir[0]);
}

bool in_group(const char* spec) {
    return dir_length(spec) == group_dir_length && rt_memcmp(spec, group_dir, group_dir_length) == 0;
}

}  // namespace

void sort_specs(void) {
    size_t count = target_spec_count;
    if (count < 2) return;
    // A shell hands its expansion over sorted; such a table needs one look only.
    size_t ordered = 1;
    while (ordered < count && !text_greater(target_specs[ordered - 1], target_specs[ordered])) ++ordered;
    if (ordered == count) return;
    for (size_t i = count / 2; i-- > 0;) sift_down(target_specs, i, count);
    for (size_t end = count - 1; end > 0; --end) {
        char* swap = target_specs[0];
        target_specs[0] = target_specs[end];
        target_specs[end] = swap;
        sift_down(target_specs, 0, end);
    }
}

void take_only_group(void) {
    set_up_group(target_specs[0]);
    group_first = group_last = 0;
}

unsigned take_group(unsigned first, unsigned kept_at) {
    set_up_group(target_specs[first]);
    unsigned end = first + 1;
    while (end < target_spec_count && in_group(target_specs[end])) ++end;
    unsigned kept = keep_uncovered(first, end - first, kept_at);
    group_first = kept_at;
    group_last = kept_at + kept - 1;
    return end;
}
