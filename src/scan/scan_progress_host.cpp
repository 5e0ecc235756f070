#include "scan/scan_progress_host.h"

#include <time.h>

#include <cstdlib>

#include "rt/rt.h"
#include "scan/scan_watch_host.h"

scan_progress_record scan_progress = {};

namespace {
long wait_ms = 0;   // ZAVL_TEST_SCAN_DELAY_MS of a test build
}

// A slow scan has few ticks: it looks at the clock after every wait, as a long scan does
// every TICKS_PER_LOOK ticks.
void scan_progress_wait(void) {
    timespec pause{wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
    scan_watch_detail::look_at_clock();
}

void progress_search(const char* path) {
    rt_strlcpy(scan_progress.path, path, sizeof scan_progress.path);
    if (scan_progress.slow) scan_progress_wait();
}

void scan_progress_start(void) {
#ifdef ZAVL_TEST_HOOKS
    const char* delay = std::getenv("ZAVL_TEST_SCAN_DELAY_MS");
    wait_ms = delay ? std::strtol(delay, nullptr, 10) : 0;
    if (wait_ms > 0 && wait_ms <= 10000) scan_progress.slow = true;
#endif
}
