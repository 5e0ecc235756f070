// The read-ahead of the host's file services: worker threads that do the file system's
// slow part (open, getdents64, statx) ahead of the program's one thread, which still makes
// every search itself and takes their results in its own order. Two kinds of work:
//   - the folders a tree walk will enter next (walk_host.h), read whole into memory;
//   - the statx calls of a huge folder's names, in batches, while the search reads on
//     (stat_batches_host.h); these come first, the search waits for them.
// Everything the workers and the searches share is guarded by one lock (hold_ahead_lock); a
// worker runs a task's slow part without it and finishes the task with it held.
//
// The run may end on the program's thread at any moment (an exhausted heap ends it from
// wherever the allocation failed) while workers are in the middle of a task: nothing they
// touch is destroyed at exit. The pool, the walk and the list of open batches are made once
// and never freed, and a task holds what it works on, so exit's destructors take down
// nothing of theirs, and the process's end stops them. No exit path takes the lock.
//
// A worker or search that finds nothing to do looks again for a while before it sleeps (a
// sleeping thread is slow to wake, on a virtual machine most of all).
//
// Workers: one fewer than the cores the process may run on (the program's thread takes a
// task itself while it waits for one), at most WORKER_CAP. On one core none at first: while
// the folders come from memory, workers would only take turns with the program's thread on
// its one processor. But a folder read from the disk leaves that processor idle: once the
// walk's searches have waited for the disk DISK_WAITS_TO_START times, DISK_WAIT_WORKERS
// workers may come, whose readings wait for the disk side by side (note_folder_read). The
// environment variable named after the program with "_READ_AHEAD" appended
// (ZAVL_READ_AHEAD) sets the number: "off" or 0 for none, a number for that many (at most
// WORKER_LIMIT) from the start.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

// The search takes a folder read ahead in about a sixth of the time a worker needs to read
// it: more than six workers only wait for it, and slow each other down.
enum { WORKER_CAP = 6, WORKER_LIMIT = 64 };
// On one core: four workers overlapped the most reads (the 300,000-file tree read from the
// disk took 0.57 of the time without them; two 0.59, six 0.64, twelve 0.68); two waits, so
// that a lone folder or page of the program read from the disk starts none. The disk is
// looked at once every DISK_CHECK_FOLDERS folders (a look is a system call).
enum { DISK_WAIT_WORKERS = 4, DISK_WAITS_TO_START = 2, DISK_CHECK_FOLDERS = 32 };

// One piece of work: run without the lock, then finish with it held. Taking a task makes
// nothing (its parts are shared pointers to what its source made): a worker allocates only
// in run. A worker never ends the run: an allocation that fails there throws (the program's
// new-handler, read_ahead_on_worker), run is left, and finish is told (done false), so that
// the program's thread does that work itself; run holds nothing it would leave behind.
struct ahead_task {
    void (*run)(ahead_task& task) = nullptr;
    void (*finish)(ahead_task& task, bool done) = nullptr;
    std::shared_ptr<void> subject;   // what it makes: a batch, a folder's node
    std::shared_ptr<void> place;     // where: the batches' folder, the parent's descriptor
    std::shared_ptr<void> result;    // what run brings back (run makes it)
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
// The search found its next result not made yet (the lock held): one more worker, if one
// runs already, none is idle and the number allows. The first comes only for tasks that wait
// (wake_workers): a search that always needs the one folder it just found (a chain of single
// folders) reads it faster itself than by waiting for a worker.
void note_result_missing();

// Moves the calling thread off the processor it runs on when that is processor and it may
// run on another, leaving it free to run on all it could before. A worker calls it at its
// start with the processor of the thread that made it: the kernel often starts a new thread
// on its maker's processor (on the virtual machine the figures come from, 4 to 7 times in
// 10) and moves it to an idle one only when it balances the load, tens of milliseconds
// later; until then the two take turns on one processor (on two cores, the first 30-40 ms
// of a 150 ms listing). Being let onto every processor but that one moves it; being let
// onto all of them again leaves it where it went.
void leave_processor(int processor);

// True on a worker's thread (the program's new-handler throws there instead of ending the
// run: see ahead_task).
bool read_ahead_on_worker();

// The variable's name for a program path: "ZAVL_READ_AHEAD" for ".../zavl".
std::string read_ahead_variable_name(const char* program_path);
// Workers for the variable's text (null when unset) on a machine of so many cores.
unsigned workers_for(const char* setting, unsigned cores);
// Workers that may come later, once the searches wait for the disk: DISK_WAIT_WORKERS when
// the text (null when unset) leaves the number to the cores and there is one; else none.
unsigned disk_wait_workers_for(const char* setting, unsigned cores);

// The walk's search has read a folder's first block of names. While workers may still come
// for disk waits, every DISK_CHECK_FOLDERS folders count as a wait when the program's thread
// asked a disk for blocks meanwhile (its count of blocks read grew: what comes from memory
// counts none, and a thread that others preempt or that waits for a pipe reads none).
// Called by the program's own thread, without the lock.
void note_folder_read();
// For tests: every folder read counts as a wait for the disk.
void count_readings_as_disk_waits(bool every);

// The sources of work, asked in this order with the lock held: true with a task.
bool next_batch_task(ahead_task* task);
bool next_walk_task(ahead_task* task);
