// The scan tick: the host searches tick for every entry and every search they start, and
// the watchers run at most every WATCH_PERIOD_MS while a scan goes on; the watcher of a
// standard output ends a scan whose pipe has lost its reader or whose disk is full.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/host_folder.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "scan/dos_services.h"
#include "scan/drive_table_host.h"
#include "scan/scan_watch_host.h"

namespace {

bool counting = false;   // the counting watcher counts only in the test that wants it
int watcher_runs = 0;

void count_run() {
    if (counting) ++watcher_runs;
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void tick(uint32_t times) {
    for (uint32_t i = 0; i < times; ++i) scan_tick();
}

TEST(ScanWatch, WatchersRunAtMostOncePerPeriod) {
    scan_watch_add(count_run);
    scan_watch_add(count_run);   // once only
    while (scan_watch_detail::ticks % TICKS_PER_LOOK) scan_tick();
    tick(TICKS_PER_LOOK);   // a look that starts the clock (or runs after earlier scans)
    counting = true;
    watcher_runs = 0;
    sleep_ms(WATCH_PERIOD_MS + 20);
    tick(TICKS_PER_LOOK);
    EXPECT_EQ(1, watcher_runs);
    tick(8 * TICKS_PER_LOOK);   // looks, but no period has passed
    EXPECT_EQ(1, watcher_runs);
    sleep_ms(WATCH_PERIOD_MS + 20);
    tick(TICKS_PER_LOOK - 1);   // short of a look at the clock
    EXPECT_EQ(1, watcher_runs);
    tick(1);
    EXPECT_EQ(2, watcher_runs);
    counting = false;
}

enum { ENTRIES = 2000, ENDED_BY_WRITE_ERROR = 10, SEARCH_FINISHED = 20 };
int entries_read = 0;
int result_fd = -1;

void end_child() {
    (void)!write(result_fd, &entries_read, sizeof entries_read);
    _exit(ENDED_BY_WRITE_ERROR);
}

// Runs a slow search of ENTRIES files in a child whose standard output is made by
// open_output (after a title is written to it), with the watch added as the start-up adds
// it; returns the child's exit status and how many entries it read before it ended.
void run_slow_search(int (*open_output)(), int* status, int* read_before_the_end) {
    host_folder folder;
    for (int i = 0; i < ENTRIES; ++i) folder.make_file("f" + std::to_string(i));
    int report[2];
    ASSERT_EQ(0, pipe(report));
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        result_fd = report[1];
        int out = open_output();
        if (out < 0) _exit(1);
        dup2(out, 1);
        signal(SIGPIPE, SIG_IGN);
        rt_set_out_failure_handler(end_child);
        rt_out(" title\n");
        if (rt_out_needs_watching()) scan_watch_add(rt_check_out_reader);
        setenv("ZAVL_DRIVES", ("T=" + folder.path()).c_str(), 1);
        reload_host_drive_table();
        lfn_find_data data;
        uint16_t handle = lfn_find_first("T:\\*.*", 0, 0xFF, &data);
        if (!handle) _exit(2);
        do {
            ++entries_read;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        } while (lfn_find_next(handle, &data) == 0);
        (void)!write(result_fd, &entries_read, sizeof entries_read);
        _exit(SEARCH_FINISHED);
    }
    close(report[1]);
    ASSERT_EQ(static_cast<ssize_t>(sizeof *read_before_the_end),
              read(report[0], read_before_the_end, sizeof *read_before_the_end));
    close(report[0]);
    ASSERT_EQ(child, waitpid(child, status, 0));
}

int pipe_without_reader() {
    int out[2];
    if (pipe(out) != 0) return -1;
    close(out[0]);
    return out[1];
}

int full_device() { return open("/dev/full", O_WRONLY); }

// A pipe whose reader has gone, and a full disk: the search ends at the first watch, as a
// failed write ends the run, long before the folder's end.
TEST(ScanWatch, AnOutputThatCannotBeWrittenEndsALongSearch) {
    for (int (*open_output)() : {pipe_without_reader, full_device}) {
        int status = 0, read_before_the_end = -1;
        run_slow_search(open_output, &status, &read_before_the_end);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(ENDED_BY_WRITE_ERROR, WEXITSTATUS(status));
        EXPECT_LT(read_before_the_end, ENTRIES / 2);
    }
}

}  // namespace
