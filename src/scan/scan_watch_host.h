// The scan tick of the host's file services: a long scan (a tree, a huge folder, tens of
// thousands of specifications) calls scan_tick for every entry it reads and every search
// it starts, and the watchers registered here run now and then while it goes on: the
// poll of standard output for a pipe that lost its reader, a status line on the terminal.
//
// A tick costs a counter; every TICKS_PER_LOOK ticks the monotonic clock is read, and
// the watchers run when WATCH_PERIOD_MS have passed since they last ran (the first time
// that long after the first look). A statx per entry costs far more than a clock read
// per TICKS_PER_LOOK entries.
#pragma once
#include <stdint.h>

typedef void (*scan_watcher)(void);

enum : uint32_t { TICKS_PER_LOOK = 128 };    // a power of two
enum { WATCH_PERIOD_MS = 100 };
enum { SCAN_WATCHER_LIMIT = 4 };

namespace scan_watch_detail {
extern uint32_t ticks;   // ticks since the clock was last read
void look_at_clock(void);
}  // namespace scan_watch_detail

inline void scan_tick(void) {
    if ((++scan_watch_detail::ticks & (TICKS_PER_LOOK - 1)) == 0) scan_watch_detail::look_at_clock();
}

// Adds a watcher (once; at most SCAN_WATCHER_LIMIT of them, more are ignored).
void scan_watch_add(scan_watcher watcher);
// Runs the watchers now whatever the clock says (tests, and a scan that wants a look).
void scan_watch_run(void);
