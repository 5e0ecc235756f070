/*
 * Runs the registered watchers from the scan's own thread of calls: look_at_clock compares the
 * monotonic clock with the next due time, and a direct scan_watch_run leaves that time as it was.
 */
#include "scan/scan_watch_host.h"

#include <time.h>

namespace scan_watch_detail {
uint32_t ticks = 0;
}

namespace {

scan_watcher watchers[SCAN_WATCHER_LIMIT];
unsigned watcher_count = 0;
long long next_run_ms = -1;   // monotonic time of the next run; -1 before the first look

long long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void scan_watch_detail::look_at_clock(void) {
    long long now = now_ms();
    if (next_run_ms < 0) {
        next_run_ms = now + WATCH_PERIOD_MS;
        return;
    }
    if (now < next_run_ms) return;
    // Counted from now, not from the missed time: a look at 350 ms for a run due at 200 makes the
    // next due at 450, with no runs to catch up.
    next_run_ms = now + WATCH_PERIOD_MS;
    scan_watch_run();
}

void scan_watch_add(scan_watcher watcher) {
    for (unsigned i = 0; i < watcher_count; ++i) {
        if (watchers[i] == watcher) return;
    }
    if (watcher_count < SCAN_WATCHER_LIMIT) watchers[watcher_count++] = watcher;
}

void scan_watch_run(void) {
    for (unsigned i = 0; i < watcher_count; ++i) watchers[i]();
}
