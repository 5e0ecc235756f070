#include "scan/read_ahead_host.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <new>

#include "rt/build_types.h"
#include "run/program.h"

namespace {

// A thread that finds nothing to do first looks again for a while, giving way to others,
// before it sleeps: waking a sleeping thread costs far more than a folder's reading on a
// virtual machine, and a worker's next task or the search's next reading is mostly a few
// microseconds away.
enum : int64_t { SPIN_NANOSECONDS = 20000 };

// The shared state outlives every thread: it is never destroyed, so a worker still blocked
// in a system call at exit touches nothing that exit has taken down.
struct pool {
    std::mutex              lock;
    std::condition_variable work;       // workers sleep here for tasks
    std::condition_variable progress;   // searches sleep here for results
    std::atomic<uint32_t>   offered{0};    // counts work offered (wake_workers)
    std::atomic<uint32_t>   finished{0};   // counts tasks finished
    bool                    counted = false;   // allowed is known
    unsigned                allowed = 0;    // workers the process may have
    unsigned                on_disk_wait = 0;   // workers it may have once the searches wait for the disk
    unsigned                disk_waits = 0;     // looks that found the disk waited for so far
    unsigned                folders_read = 0;   // folders the walk's searches read since the last look
    long                    blocks_seen = 0;    // blocks the program's thread had read from disks then
    bool                    every_reading_waits = false;   // for tests
    unsigned                started = 0;    // workers made so far
    unsigned                idle = 0;       // workers without a task (looking again or asleep)
    unsigned                sleeping = 0;   // workers asleep on work
    unsigned                waiting = 0;    // searches asleep on progress
    unsigned                running = 0;    // tasks begun and not yet let go of
};

pool& the_pool() {
    static pool* shared = new pool;
    return *shared;
}

int64_t now_nanoseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Waits, without the lock, until the counter moves or the spin is over; true when it moved.
bool spin_until_moved(const std::atomic<uint32_t>& counter, uint32_t seen) {
    int64_t end = now_nanoseconds() + SPIN_NANOSECONDS;
    for (;;) {
        for (int i = 0; i < 16; ++i) {
            if (counter.load(std::memory_order_acquire) != seen) return true;
            sched_yield();
        }
        if (now_nanoseconds() > end) return false;
    }
}

unsigned usable_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}

thread_local bool on_worker = false;

// The blocks the calling thread has asked the disks for (what it found in memory counts none;
// a thread slowed by others, preempted or waiting for a pipe, counts none either).
long blocks_read_from_disk() {
    struct rusage usage;
    return getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}

// Whether the folders read since the last look waited for the disk: the thread asked a disk
// for blocks meanwhile.
bool waited_for_disk(pool& p) {
    if (p.every_reading_waits) return true;
    if (++p.folders_read < DISK_CHECK_FOLDERS) return false;
    p.folders_read = 0;
    long blocks = blocks_read_from_disk();
    bool read = blocks > p.blocks_seen;
    p.blocks_seen = blocks;
    return read;
}

bool next_task(ahead_task* task) { return next_batch_task(task) || next_walk_task(task); }

// False when run gave up (a worker's allocation failed; on the program's thread the
// new-handler ends the run instead, so nothing is caught there).
bool run_to_its_end(ahead_task& task) {
    try {
        task.run(task);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Runs a task taken with the lock held; returns with it held again and the task empty: what
// it held (it may be the last holder of a folder's descriptor) goes without the lock.
void run_task(std::unique_lock<std::mutex>& hold, ahead_task& task) {
    pool& p = the_pool();
    ++p.running;
    hold.unlock();
    bool done = run_to_its_end(task);
    hold = hold_ahead_lock();
    task.finish(task, done);
    p.finished.fetch_add(1, std::memory_order_release);
    if (p.waiting) p.progress.notify_all();
    hold.unlock();
    task = ahead_task();
    hold = hold_ahead_lock();
    if (--p.running == 0 && p.waiting) p.progress.notify_all();
}

// Runs a task when there is one; else looks at the counter for a while without the lock and
// sleeps on wake (counted in sleepers) when it has not moved; idle, when given, counts the
// thread while it has no task. The lock is held around it.
void work_or_wait(std::unique_lock<std::mutex>& hold, const std::atomic<uint32_t>& counter,
                  std::condition_variable& wake, unsigned& sleepers, unsigned* idle) {
    ahead_task task;
    if (next_task(&task)) {
        run_task(hold, task);
        return;
    }
    uint32_t seen = counter.load(std::memory_order_acquire);
    if (idle) ++*idle;
    hold.unlock();
    bool moved = spin_until_moved(counter, seen);
    hold = hold_ahead_lock();
    if (!moved && counter.load(std::memory_order_relaxed) == seen) {
        ++sleepers;
        wake.wait(hold);
        --sleepers;
    }
    if (idle) --*idle;
}

void work_loop() {
    pool& p = the_pool();
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    for (;;) work_or_wait(hold, p.offered, p.work, p.sleeping, &p.idle);
}

// The argument is the processor the program's thread ran on when it made the worker, which
// the worker leaves (leave_processor).
void* worker_main(void* creator) {
    on_worker = true;
    leave_processor(static_cast<int>(reinterpret_cast<intptr_t>(creator)));
    work_loop();
    return nullptr;
}

// Signals go to the program's own thread, whose handlers put the terminal back. A worker's
// work needs little stack (its blocks are on the heap). False when the thread cannot be made
// (no memory, a process limit): no more are tried.
bool start_worker() {
    enum { WORKER_STACK_BYTES = 256 * 1024 };
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, WORKER_STACK_BYTES);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    void* creator = reinterpret_cast<void*>(static_cast<intptr_t>(sched_getcpu()));
    bool made = pthread_create(&thread, &attr, worker_main, creator) == 0;
    pthread_attr_destroy(&attr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return made;
}

// The number of workers the variable's text sets: false when it leaves the number to the cores.
bool set_by_text(const char* setting, unsigned* count) {
    if (!setting || !*setting) return false;
    std::string text(setting);
    if (text == "off" || text == "no") {
        *count = 0;
        return true;
    }
    char* end = nullptr;
    unsigned long number = strtoul(setting, &end, 10);
    if (!end || *end != 0) return false;
    *count = number > WORKER_LIMIT ? unsigned{WORKER_LIMIT} : static_cast<unsigned>(number);
    return true;
}

}  // namespace

std::unique_lock<std::mutex> hold_ahead_lock() {
    std::mutex& lock = the_pool().lock;
    for (int i = 0; i < 64; ++i) {
        if (lock.try_lock()) return std::unique_lock<std::mutex>(lock, std::adopt_lock);
        sched_yield();
    }
    return std::unique_lock<std::mutex>(lock);
}

void wait_for_workers(std::unique_lock<std::mutex>& hold) {
    pool& p = the_pool();
    work_or_wait(hold, p.finished, p.progress, p.waiting, nullptr);
}

void wait_for_idle_workers(std::unique_lock<std::mutex>& hold) {
    pool& p = the_pool();
    while (p.running > 0) {
        ++p.waiting;
        p.progress.wait(hold);
        --p.waiting;
    }
}

bool read_ahead_on_worker() { return on_worker; }

void leave_processor(int processor) {
    if (processor < 0 || sched_getcpu() != processor) return;
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || !CPU_ISSET(processor, &allowed)) return;
    cpu_set_t others = allowed;
    CPU_CLR(processor, &others);
    if (CPU_COUNT(&others) == 0 || sched_setaffinity(0, sizeof others, &others) != 0) return;
    sched_setaffinity(0, sizeof allowed, &allowed);
}

std::string read_ahead_variable_name(const char* program_path) {
    char name[PATH_CAP];
    env_name_from_path(program_path && *program_path ? program_path : "zavl", name, sizeof name);
    if (!name[0]) return "ZAVL_READ_AHEAD";
    return std::string(name) + "_READ_AHEAD";
}

unsigned workers_for(const char* setting, unsigned cores) {
    unsigned count = 0;
    if (set_by_text(setting, &count)) return count;
    // The program's own thread helps while it waits: one core for each thread.
    if (cores <= 1) return 0;
    return cores - 1 > WORKER_CAP ? unsigned{WORKER_CAP} : cores - 1;
}

unsigned disk_wait_workers_for(const char* setting, unsigned cores) {
    unsigned count = 0;
    return cores <= 1 && !set_by_text(setting, &count) ? unsigned{DISK_WAIT_WORKERS} : 0;
}

unsigned read_ahead_workers() {
    pool& p = the_pool();
    if (!p.counted) {
        p.counted = true;
        std::string variable = read_ahead_variable_name(startup_program_path());
        const char* setting = getenv(variable.c_str());
        unsigned cores = usable_cores();
        p.allowed = workers_for(setting, cores);
        p.on_disk_wait = disk_wait_workers_for(setting, cores);
        p.blocks_seen = blocks_read_from_disk();
    }
    return p.allowed;
}

// While workers may still come for disk waits none runs: the program's thread alone touches
// the counts. The number allowed changes under the lock, which add_worker reads it with.
void note_folder_read() {
    pool& p = the_pool();
    if (!p.on_disk_wait || !waited_for_disk(p)) return;
    if (++p.disk_waits < DISK_WAITS_TO_START) return;
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    p.allowed = p.on_disk_wait;
    p.on_disk_wait = 0;
}

void count_readings_as_disk_waits(bool every) { the_pool().every_reading_waits = every; }

// Workers are made as they are needed: the first once a few tasks wait (a small tree, which
// the search reads faster alone, makes none), each further one when the search finds its
// next result not made and no worker idle (more workers than the search can use would only
// look for work, and take the processors other programs need).
void add_worker() {
    pool& p = the_pool();
    if (p.idle > 0 || p.started >= p.allowed) return;
    if (start_worker()) ++p.started;
    else p.allowed = p.started;
}

void wake_workers(size_t waiting_tasks) {
    enum { TASKS_FOR_THE_FIRST = 4 };
    pool& p = the_pool();
    p.offered.fetch_add(1, std::memory_order_release);
    if (p.started == 0 && waiting_tasks >= TASKS_FOR_THE_FIRST) add_worker();
    else if (p.sleeping) p.work.notify_one();
}

void note_result_missing() {
    if (the_pool().started > 0) add_worker();
}
