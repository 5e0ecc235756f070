#include "scan/stat_batches_host.h"

#include <dirent.h>
#include <errno.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "scan/alias_tables_host.h"
#include "scan/listed_entries_host.h"
#include "scan/read_ahead_host.h"
#include "scan/scan_watch_host.h"
#include "scan/search_slots_host.h"
#include "scan/wildcards_host.h"

namespace {

// given_up: a worker could not make it (read_ahead_host.h); the search makes it itself.
enum class batch_state : uint8_t { waiting, running, done, given_up };

// Made whole by the search (its entries and found sized to its names), so that a worker
// that makes it only writes into it and allocates nothing.
struct stat_batch {
    std::shared_ptr<char[]>  block;     // the getdents64 block the names stand in
    std::shared_ptr<const alias_table> table;   // short searches: the table the names stand in
    std::vector<listed_name> names;     // names the pattern lets through, dots left out
    std::vector<size_t>      positions; // short searches: names[i]'s place in the alias table
    std::vector<host_entry>  entries;   // entries[i] of names[i] when found[i]
    std::vector<uint8_t>     found;
    int                      error = 0; // why an entry that is not gone could not be looked at
    batch_state              state = batch_state::waiting;
};

}  // namespace

struct stat_batches {
    int  dir_fd = -1;
    bool walk = false;
    std::deque<std::shared_ptr<stat_batch>> queue;   // in the order listed; the front is served
    size_t first_waiting = 0;                         // no batch of the queue before it waits
    size_t queued_names = 0;
    // The front batch, made, whose entries the search is taking: only the search reads it, so
    // its entries are taken without the lock. Once they are all taken it is served, and
    // leaves the queue when the search takes the lock for the next one.
    std::shared_ptr<stat_batch> serving;
    bool   served = false;
    size_t at = 0;                                    // next name of the front batch
    int    running = 0;                               // batches workers are making
};

namespace {

typedef std::vector<std::shared_ptr<stat_batches>> batches_list;

// Every search's batches, for the workers; made once and never freed, so that an exit while
// a worker looks through it destroys nothing under it (read_ahead_host.h).
batches_list& open_batches() {
    static batches_list* list = new batches_list;
    return *list;
}

void make_batch(stat_batch& batch, int dir_fd, bool walk) {
    for (size_t i = 0; i < batch.names.size(); ++i) {
        batch.found[i] = read_listed_entry(dir_fd, batch.names[i], walk, &batch.entries[i]) ? 1 : 0;
        if (!batch.found[i] && errno != ENOENT) batch.error = errno;
    }
}

// A short search's next names from its alias table, those whose aliases its pattern
// matches, as many as one block holds; false at the table's end. Each batch holds the table
// its names stand in, as a long search's batch holds its block: a run that ends (out of
// memory) while a worker makes the batch destroys its searches, not the names under it.
bool read_table_names(host_search& search, std::vector<std::shared_ptr<stat_batch>>* made) {
    enum { NAMES_PER_READ = 8 * BATCH_ENTRIES };
    const alias_table& table = *search.table;
    std::shared_ptr<stat_batch> batch;
    for (size_t taken = 0; search.next_index < table.names.size() && taken < NAMES_PER_READ; ++taken) {
        size_t i = search.next_index++;
        if (!search.match_all && !short_name_matches(search.form, table.aliases()[i])) continue;
        if (!batch || batch->names.size() == BATCH_ENTRIES) {
            batch = std::make_shared<stat_batch>();
            batch->table = search.table;
            made->push_back(batch);
        }
        batch->names.push_back(listed_name{table.names[i].c_str(), table.kinds[i]});
        batch->positions.push_back(i);
    }
    search.reading = search.next_index < table.names.size();
    return search.reading;
}

// The names of block from at to end into batches.
void batch_names(const host_search& search, const std::shared_ptr<char[]>& block, size_t at, size_t end,
                 std::vector<std::shared_ptr<stat_batch>>* made) {
    std::shared_ptr<stat_batch> batch;
    while (at < end) {
        const dirent64* found = reinterpret_cast<const dirent64*>(block.get() + at);
        at += found->d_reclen;
        if (is_dot_entry(found->d_name)) continue;
        if (!search.match_all && !long_name_matches(search.pattern, found->d_name)) continue;
        if (!batch || batch->names.size() == BATCH_ENTRIES) {
            batch = std::make_shared<stat_batch>();
            batch->block = block;
            batch->names.reserve(BATCH_ENTRIES);
            made->push_back(batch);
        }
        batch->names.push_back(listed_name{found->d_name, found->d_type});
    }
}

// Reads one block of names into batches; false at the folder's end. The block the search
// read before it turned to batches comes first, from where the search stopped.
bool read_block(host_search& search, std::vector<std::shared_ptr<stat_batch>>* made) {
    if (search.is_short) return read_table_names(search, made);
    if (search.block_at < search.block_end) {
        std::shared_ptr<char[]> block(std::move(search.block));
        batch_names(search, block, search.block_at, search.block_end, made);
        search.block_at = search.block_end = 0;
        return true;
    }
    std::shared_ptr<char[]> block(new char[NAME_BLOCK_BYTES]);
    ssize_t got = getdents64(search.dir_fd, block.get(), NAME_BLOCK_BYTES);
    if (got <= 0) {
        if (got < 0) note_unread_entry(errno);   // the folder failed part way
        search.reading = false;
        search.read_through = got == 0;
        return false;
    }
    ++search.blocks_read;
    batch_names(search, block, 0, static_cast<size_t>(got), made);
    return true;
}

// Sizes the results of batches just made and queues them for the workers.
void queue_made(stat_batches& batches, std::vector<std::shared_ptr<stat_batch>>& made) {
    for (std::shared_ptr<stat_batch>& batch : made) {
        batch->entries.resize(batch->names.size());
        batch->found.resize(batch->names.size());
    }
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    for (std::shared_ptr<stat_batch>& batch : made) {
        batches.queued_names += batch->names.size();
        batches.queue.push_back(std::move(batch));
    }
    wake_workers(batches.queue.size());
}

// Keeps AHEAD_ENTRIES names queued (SHORT_AHEAD_ENTRIES for a short search) while the
// folder has more.
void top_up(host_search& search, stat_batches& batches) {
    size_t ahead = search.is_short ? SHORT_AHEAD_ENTRIES : AHEAD_ENTRIES;
    while (search.reading && batches.queued_names < ahead) {
        std::vector<std::shared_ptr<stat_batch>> made;
        bool more = read_block(search, &made);
        queue_made(batches, made);
        if (!more) return;
    }
}

// Drops the front batch from the queue once it is served (the lock held).
void drop_served(stat_batches& batches) {
    if (!batches.served) return;
    batches.served = false;
    batches.queued_names -= batches.queue.front()->names.size();
    batches.queue.pop_front();
    if (batches.first_waiting > 0) --batches.first_waiting;
}

// The next front batch, made: by a worker, or by the search when no worker has begun it or
// a worker gave it up. Null when the queue is empty.
std::shared_ptr<stat_batch> front_made(stat_batches& batches) {
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    drop_served(batches);
    if (batches.queue.empty()) return nullptr;
    std::shared_ptr<stat_batch> front = batches.queue.front();
    if (front->state != batch_state::done) note_result_missing();
    while (front->state != batch_state::done) {
        if (front->state == batch_state::running) {
            wait_for_workers(hold);
            continue;
        }
        front->state = batch_state::running;
        hold.unlock();
        make_batch(*front, batches.dir_fd, batches.walk);
        hold.lock();
        front->state = batch_state::done;
    }
    return front;
}

void run_batch(ahead_task& task) {
    const stat_batches& batches = *static_cast<const stat_batches*>(task.place.get());
    make_batch(*static_cast<stat_batch*>(task.subject.get()), batches.dir_fd, batches.walk);
}

void finish_batch(ahead_task& task, bool done) {
    static_cast<stat_batch*>(task.subject.get())->state = done ? batch_state::done : batch_state::given_up;
    --static_cast<stat_batches*>(task.place.get())->running;
}

}  // namespace

bool start_stat_batches(host_search& search) {
    if (read_ahead_workers() == 0) return false;
    std::shared_ptr<stat_batches> batches = std::make_shared<stat_batches>();
    batches->dir_fd = search.dir_fd;
    batches->walk = search.walk || search.sized_only;   // entries the walk needs: kind and size
    search.batches = batches;
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    open_batches().push_back(std::move(batches));
    return true;
}

bool next_batched(host_search& search, const char** name, host_entry* entry) {
    stat_batches& batches = *search.batches;
    for (;;) {
        if (!batches.serving) {
            top_up(search, batches);
            batches.serving = front_made(batches);
            if (!batches.serving) return false;
            batches.at = 0;
        }
        const stat_batch& front = *batches.serving;
        while (batches.at < front.names.size()) {
            size_t i = batches.at++;
            scan_tick();
            if (!front.found[i]) continue;
            *entry = front.entries[i];
            *name = front.names[i].name;
            if (!front.positions.empty()) search.found_position = front.positions[i];
            if (keep_found(search, *name, *entry)) return true;
        }
        if (front.error) note_unread_entry(front.error);
        batches.serving.reset();
        batches.served = true;
    }
}

void end_stat_batches(host_search& search) {
    if (!search.batches) return;
    stat_batches* batches = search.batches.get();
    {
        std::unique_lock<std::mutex> hold = hold_ahead_lock();
        batches_list& list = open_batches();
        list.erase(std::find(list.begin(), list.end(), search.batches));
        while (batches->running > 0) wait_for_workers(hold);
    }
    search.batches.reset();
}

bool next_batch_task(ahead_task* task) {
    for (const std::shared_ptr<stat_batches>& batches : open_batches()) {
        // A batch leaves the waiting state for good: the scan starts past those that left.
        for (auto at = batches->queue.begin() + static_cast<std::ptrdiff_t>(batches->first_waiting);
             at != batches->queue.end(); ++at, ++batches->first_waiting) {
            if ((*at)->state != batch_state::waiting) continue;
            (*at)->state = batch_state::running;
            size_t after = static_cast<size_t>(batches->queue.end() - at) - 1;
            if (after > 0) wake_workers(after);
            ++batches->running;
            task->subject = *at;
            task->place = batches;
            task->run = run_batch;
            task->finish = finish_batch;
            return true;
        }
    }
    return false;
}
