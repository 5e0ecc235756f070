// The entries of the file list: cut from blocks, or one allocation each.
#include "scan/entry_store.h"

#include "rt/build_types.h"
#include "rt/rt.h"
#include "run/exit.h"

namespace {

// A block of entries: this header, then entries and their names end to end.
struct entry_block {
    entry_block* next;   // the block filled before this one
    size_t       used;   // bytes taken after the header
    size_t       room;   // bytes after the header
};

entry_block* blocks = nullptr;   // the block being filled, the earlier ones behind it

// Entries start where a file_entry may stand.
size_t aligned(size_t bytes) { return (bytes + alignof(file_entry) - 1) & ~(alignof(file_entry) - 1); }

const size_t HEADER_BYTES = aligned(sizeof(entry_block));

void* allocate_or_exit(size_t bytes) {
    void* memory = rt_alloc(bytes);
    if (!memory) exit_program(EXIT_NO_MEMORY, nullptr);
    return memory;
}

// bytes from the current block, or from a new one (a block of its own for a name longer
// than a block).
void* cut_from_block(size_t bytes) {
    if (!blocks || blocks->room - blocks->used < bytes) {
        size_t room = bytes > ENTRY_BLOCK_BYTES - HEADER_BYTES ? bytes : ENTRY_BLOCK_BYTES - HEADER_BYTES;
        entry_block* block = static_cast<entry_block*>(allocate_or_exit(HEADER_BYTES + room));
        block->next = blocks;
        block->used = 0;
        block->room = room;
        blocks = block;
    }
    void* memory = reinterpret_cast<char*>(blocks) + HEADER_BYTES + blocks->used;
    blocks->used += bytes;
    return memory;
}

}  // namespace

file_entry* take_entry(size_t name_length) {
    size_t bytes = sizeof(file_entry) + name_length + 1;
    void* memory = ENTRY_BLOCK_BYTES > 0 ? cut_from_block(aligned(bytes)) : allocate_or_exit(bytes);
    file_entry* entry = static_cast<file_entry*>(memory);
    rt_memset(entry, 0, sizeof(file_entry));
    entry->name = reinterpret_cast<char*>(entry + 1);
    return entry;
}

void drop_entry(file_entry* entry) {
    if (ENTRY_BLOCK_BYTES == 0) rt_free(entry);
}

void drop_all_entries(file_entry* head) {
    if (ENTRY_BLOCK_BYTES > 0) {
        while (blocks) {
            entry_block* earlier = blocks->next;
            rt_free(blocks);
            blocks = earlier;
        }
        return;
    }
    while (head) {
        file_entry* following = head->next;
        rt_prefetch(following);   // arrives while this entry is freed
        rt_free(head);
        head = following;
    }
}
