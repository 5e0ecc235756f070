// How far the host's searches have got, for the status line of a long scan
// (scan/status_line_host.h): the entries found so far and the folder being read. The
// searches note each entry they report (the dot entries aside) and each search they start;
// an entry costs an increment.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"

struct scan_progress_record {
    uint64_t folders;          // folder entries found so far
    uint64_t files;            // every other entry
    char     path[PATH_CAP];   // the search path of the search started last (escaped DOS text)
    bool     slow;             // the tests' slow-scan build was asked for a slow scan (ZAVL_TEST_SCAN_DELAY_MS)
};

extern scan_progress_record scan_progress;

// Test builds only: each entry and each search waits that long, so that a test sees a
// long scan on a small folder. Does nothing in other builds.
void scan_progress_wait(void);

inline void progress_entry(bool is_folder) {
    ++(is_folder ? scan_progress.folders : scan_progress.files);
    if (scan_progress.slow) scan_progress_wait();
}

// A search starts on path (its pattern included).
void progress_search(const char* path);
// Reads the delay of the tests' slow-scan build (zavl_slow_scan) from the environment; the
// program itself is built without it.
void scan_progress_start(void);
