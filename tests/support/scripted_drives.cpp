// The scripted DOS internals of the drive summary (see scripted_drives.h).
#include "support/scripted_drives.h"

#include <cstdio>
#include <cstring>

namespace {

// Shared by the setters and the DOS calls below; what one test sets stays in force until
// scripted_drives_reset runs.
struct scripted_state {
    cds_record entries[DRIVE_LETTER_COUNT];      // the directory-structure array
    uint8_t    entry_count;                      // entries DOS keeps (LASTDRIVE)
    uint16_t   cd_version;                       // 0: no extension answers
    uint8_t    cd_list[DRIVE_LETTER_COUNT];      // what 150Dh writes
    uint8_t    cd_count;
    char       subst_path[DRIVE_LETTER_COUNT][512];   // 71AAh answers, by drive index
    // Keeps a drive without an answer apart from one set to an empty path: query_subst returns 15
    // for the first and 0 for the second.
    bool       subst_set[DRIVE_LETTER_COUNT];
    int        probe_result[DRIVE_LETTER_COUNT];
    unsigned   probe_calls;
};

scripted_state state;

// index must be below DRIVE_LETTER_COUNT, which the caller checks; index 2 gives "C:\".
void blank_entry(uint8_t index) {
    std::snprintf(state.entries[index].path, CDS_PATH_CAP, "%c:\\", 'A' + index);
    state.entries[index].attributes = 0;
}

}  // namespace

void scripted_drives_reset(void) {
    state = scripted_state{};
    // Zeroing alone would leave 0, which means success.
    for (int& result : state.probe_result) result = 1;
}

void scripted_drives_set_entry(uint8_t drive_index, const char* path, uint16_t attributes) {
    // With no entries yet, index 2 blanks entries 0 to 2, raises entry_count to 3 and then
    // overwrites entry 2. A later, lower index leaves the count alone.
    if (drive_index >= DRIVE_LETTER_COUNT) return;
    while (state.entry_count <= drive_index) blank_entry(state.entry_count++);
    std::snprintf(state.entries[drive_index].path, CDS_PATH_CAP, "%s", path);
    state.entries[drive_index].attributes = attributes;
}

void scripted_drives_set_cd(uint16_t version, const uint8_t* drives, uint8_t count) {
    state.cd_version = version;
    // Cut first, so that the copy stays inside cd_list.
    state.cd_count = count > DRIVE_LETTER_COUNT ? DRIVE_LETTER_COUNT : count;
    std::memcpy(state.cd_list, drives, state.cd_count);
}

void scripted_drives_set_subst(uint8_t drive, const char* path) {
    if (drive < 1 || drive > DRIVE_LETTER_COUNT) return;
    std::snprintf(state.subst_path[drive - 1], sizeof state.subst_path[0], "%s", path);
    state.subst_set[drive - 1] = true;
}

void scripted_drives_set_probe(uint8_t drive_index, int result) {
    if (drive_index < DRIVE_LETTER_COUNT) state.probe_result[drive_index] = result;
}

unsigned scripted_drives_probe_count(void) { return state.probe_calls; }

int cds_entry(uint8_t drive_index, cds_record* out) {
    if (drive_index >= state.entry_count) return 1;
    *out = state.entries[drive_index];
    return 0;
}

uint16_t cd_extension_version(void) { return state.cd_version; }

// list must have room for cd_count bytes; what lies behind them is left untouched.
void cd_drive_list(uint8_t* list) { std::memcpy(list, state.cd_list, state.cd_count); }

int query_subst(uint8_t drive, char* path, size_t cap) {
    // Drives count from 1 here but the arrays from 0, so the range is tested before drive - 1 is
    // used as an index.
    if (drive < 1 || drive > DRIVE_LETTER_COUNT || !state.subst_set[drive - 1]) return 15;
    std::snprintf(path, cap, "%s", state.subst_path[drive - 1]);
    return 0;
}

int absolute_read_probe(uint8_t drive_index, void*, size_t) {
    // Counted before the range check, so a call for an impossible drive counts too.
    ++state.probe_calls;
    if (drive_index >= DRIVE_LETTER_COUNT) return 1;
    return state.probe_result[drive_index];
}
