// The entries of the file list: cut from the blocks of a store, or one allocation each.
#include "scan/entry_store.h"

#include "rt/rt.h"
#include "scan/block_store.h"

namespace {

block_store entries = {nullptr};

}  // namespace

file_entry* take_entry(size_t name_length) {
    size_t bytes = sizeof(file_entry) + name_length + 1;
    file_entry* entry = static_cast<file_entry*>(store_take(&entries, bytes, alignof(file_entry)));
    rt_memset(entry, 0, sizeof(file_entry));
    entry->name = reinterpret_cast<char*>(entry + 1);
    return entry;
}

void drop_entry(file_entry* entry) {
    if (!store_has_blocks()) rt_free(entry);
}

void drop_all_entries(file_entry* head) {
    if (store_has_blocks()) {
        store_release(&entries);
        return;
    }
    while (head) {
        file_entry* following = head->next;
        rt_prefetch(following);   // arrives while this entry is freed
        rt_free(head);
        head = following;
    }
}
