// The tables the arguments fill: the specifications on the heap, the exclusions and the
// batch texts in fixed rooms.
#include "run/run_values.h"

#include "rt/rt.h"
#include "run/exit.h"

char**   target_specs = nullptr;
unsigned target_spec_count = 0;
char     exclude_specs[EXCLUDE_LIMIT][EXCLUDE_TEXT_CAP];
unsigned exclude_spec_count = 0;
char     batch_before[BATCH_TEXT_CAP];
char     batch_after[BATCH_TEXT_CAP];

namespace {

unsigned target_spec_room = 0;   // slots allocated in target_specs

void grow_target_specs() {
    // Room goes 32, 64, 128, so adding many entries seldom copies the table.
    unsigned room = target_spec_room ? target_spec_room * 2 : 32;
    char** table = static_cast<char**>(rt_alloc(room * sizeof(char*)));
    // The old table is still in place here, because exit_program frees the entries through
    // target_specs.
    if (!table) exit_program(EXIT_NO_MEMORY, nullptr);
    for (unsigned i = 0; i < target_spec_count; ++i) table[i] = target_specs[i];
    rt_free(target_specs);
    target_specs = table;
    target_spec_room = room;
}

char* copy_text(const char* text) {
    size_t n = rt_strlen(text) + 1;
    char* copy = static_cast<char*>(rt_alloc(n));
    if (!copy) exit_program(EXIT_NO_MEMORY, nullptr);
    rt_memcpy(copy, text, n);
    return copy;
}

}  // namespace

void add_target_spec(const char* text) {
    // A limit of 0 means no limit; otherwise further specifications are dropped without a message.
    if (TARGET_SPEC_LIMIT != 0 && target_spec_count >= unsigned{TARGET_SPEC_LIMIT}) return;
    if (target_spec_count == target_spec_room) grow_target_specs();
    target_specs[target_spec_count++] = copy_text(text);
}

void replace_target_spec(unsigned i, const char* text) {
    // Copied before the old entry is freed, so text may point into that entry.
    char* copy = copy_text(text);
    rt_free(target_specs[i]);
    target_specs[i] = copy;
}

// Later entries move down one and keep their order, so a caller walking the table must look at
// index i again. i must be below target_spec_count.
void remove_target_spec(unsigned i) {
    rt_free(target_specs[i]);
    for (unsigned j = i + 1; j < target_spec_count; ++j) target_specs[j - 1] = target_specs[j];
    --target_spec_count;
}
