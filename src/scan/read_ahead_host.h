// The read-ahead of the host's file services: worker threads that do the file system's
// slow part (open, getdents64, statx) ahead of the program's one thread, which still makes
// every search itself and takes their results in its own order. Two kinds of work:
//   - the folders a tree walk will enter next (walk_host.h), read whole into memory;
//   - the statx calls of a huge folder's names, in batches, while the search reads on
//     (stat_batches_host.h); these come first, the search waits for them.
// Everything the workers and the searches share is guarded by one lock (hold_ahead_lock); a
// worker runs a task's slow part without it and finishes the task with it held.
//
// A worker or search that finds nothing to do looks again for a while before it sleeps (a
// sleeping thread is slow to wake, on a virtual machine most of all).
//
// Workers: one fewer than the cores the process may run on (the program's thread takes a
// task itself while it waits for one), at most WORKER_CAP; none on one core, where
// everything stays on the program's thread. The environment variable named
// after the program with "_READ_AHEAD" appended (ZAVL_READ_AHEAD) sets it: "off" or 0 for
// none, a number for that many (at most WORKER_LIMIT).
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

enum { WORKER_CAP = 16, WORKER_LIMIT = 64 };

// One piece of work: run without the lock, then finish with it held.
struct ahead_task {
    std::function<void()> run;
    std::function<void()> finish;
};

// Takes the lock (after a few tries that give way to its holder).
std::unique_lock<std::mutex> hold_ahead_lock();
// Waits (the lock held, and held again on return) until a worker has finished a task, or
// for a while, or does a task itself; the caller looks at what it waits for again.
void wait_for_workers(std::unique_lock<std::mutex>& hold);
// Waits (the lock held) until no task is running or holds anything.
void wait_for_idle_workers(std::unique_lock<std::mutex>& hold);
// The number of workers the process may have (they are made as work comes). Called by the
// program's own thread, without the lock.
unsigned read_ahead_workers();
// Tells an idle worker that there is new work (the lock held): so many tasks wait. A source
// that hands out a task and has more wakes the next one.
void wake_workers(size_t waiting_tasks);

// The variable's name for a program path: "ZAVL_READ_AHEAD" for ".../zavl".
std::string read_ahead_variable_name(const char* program_path);
// Workers for the variable's text (null when unset) on a machine of so many cores.
unsigned workers_for(const char* setting, unsigned cores);

// The sources of work, asked in this order with the lock held: true with a task.
bool next_batch_task(ahead_task* task);
bool next_walk_task(ahead_task* task);
