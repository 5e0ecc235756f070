// The workers' side of the tree walk: each takes the first folder in the walk's order, after
// the scan's, that nobody reads yet, and reads it whole (or its first PARTIAL_ENTRIES entries)
// as the walk's search would list it. The window bounds what stands ready: WINDOW_FOLDERS
// folders and WINDOW_BYTES of readings, and the walk's share of descriptors.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "scan/listed_entries_host.h"
#include "scan/read_ahead_host.h"
#include "scan/walk_host.h"
#include "scan/walk_nodes_host.h"

namespace {

// The search takes a ready folder far faster than a worker reads one, so a few folders for
// each worker keep it fed; more only hold memory (256 held 0.3 MB more on two cores, and
// were no faster on two cores or fifteen).
enum { WINDOW_FOLDERS = 64, WINDOW_BYTES = 512 * 1024, PARTIAL_ENTRIES = 2048 };
// Nodes a worker looks at for one to read (the window's and their neighbours').
enum { LOOK_LIMIT = 4 * WINDOW_FOLDERS };

// What a worker brings back: the folder, open, and its reading; none when it cannot be read.
struct folder_result {
    std::shared_ptr<folder_descriptor>      folder;
    std::unique_ptr<ahead_reading>          reading;
    std::vector<std::string>                folders;    // its subfolders, in the order listed
    std::vector<std::shared_ptr<walk_node>> children;   // their nodes
};

// The first folder of the waiting list a worker can open: its parent's descriptor is held.
walk_node* first_waiting(const walk_tree& walk) {
    int looked = 0;
    for (walk_node* at = walk.list_first; at && looked < LOOK_LIMIT; at = at->list_next, ++looked) {
        if (at->state == walk_state::waiting && at->parent && at->parent->folder) return at;
    }
    return nullptr;
}

bool window_open(const walk_tree& walk) {
    return walk.active && walk.current && walk.waiting_count > 0 && walk.ahead_count < WINDOW_FOLDERS &&
           walk.ahead_bytes < WINDOW_BYTES && walk_descriptor_count() < walk_descriptor_budget();
}

uint64_t device_of(folder_descriptor& folder) {
    uint64_t device = folder.device.load(std::memory_order_relaxed);
    if (device != UNKNOWN_DEVICE) return device;
    struct stat st;
    if (fstat(folder.fd, &st) != 0) return UNKNOWN_DEVICE;
    folder.device.store(st.st_dev, std::memory_order_relaxed);
    return st.st_dev;
}

// A change time a later change cannot repeat: older than the guard.
bool old_enough(const struct timespec& changed) {
    struct timespec now;
    return clock_gettime(CLOCK_REALTIME, &now) == 0 && changed.tv_sec < now.tv_sec - CHANGE_GUARD_SECONDS;
}

void add_entry(const listed_name& listed, const host_entry& entry, ahead_reading* reading,
               std::vector<std::string>* folders) {
    uint32_t name_at = 0;
    if (entry.attr & ATTR_DIRECTORY) {
        name_at = static_cast<uint32_t>(reading->names.size());
        reading->names.append(listed.name);
        reading->names.push_back(0);
        folders->emplace_back(listed.name);
    }
    reading->entries.push_back(entry);
    reading->name_at.push_back(name_at);
}

// Reads the folder's entries block by block; false when the folder fails in the middle or
// an entry that is not gone cannot be looked at.
// Each thread keeps its block for its whole life (a worker lives as long as the process): a
// plain pointer, as a thread's object with a destructor would be registered for its end,
// which cannot be done when the heap is exhausted.
bool read_entries(int fd, ahead_reading* reading, std::vector<std::string>* folders) {
    thread_local char* block = nullptr;
    if (!block) block = new char[NAME_BLOCK_BYTES];
    reading->names.push_back(0);   // the name of every file: the walk reads none
    for (;;) {
        ssize_t got = getdents64(fd, block, NAME_BLOCK_BYTES);
        if (got < 0) return false;
        if (got == 0) {
            reading->complete = true;
            return true;
        }
        size_t listed_count = 0;
        for (ssize_t at = 0; at < got; ++listed_count) {
            at += reinterpret_cast<const dirent64*>(block + at)->d_reclen;
        }
        reading->entries.reserve(reading->entries.size() + listed_count);
        reading->name_at.reserve(reading->name_at.size() + listed_count);
        for (ssize_t at = 0; at < got;) {
            const dirent64* found = reinterpret_cast<const dirent64*>(block + at);
            at += found->d_reclen;
            if (is_dot_entry(found->d_name)) continue;
            listed_name listed{found->d_name, found->d_type};
            host_entry entry;
            if (read_listed_entry(fd, listed, true, &entry)) add_entry(listed, entry, reading, folders);
            else if (errno != ENOENT) return false;   // the search meets it again and reports it
        }
        if (reading->entries.size() >= PARTIAL_ENTRIES) return true;
    }
}

void read_ahead(folder_descriptor& parent, const std::string& name, folder_result* result) {
    int fd = openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != device_of(parent)) {
        close(fd);
        return;
    }
    try {
        result->folder = std::make_shared<folder_descriptor>(fd, st.st_dev);
    } catch (const std::bad_alloc&) {
        close(fd);
        throw;
    }
    std::unique_ptr<ahead_reading> reading(new ahead_reading);
    reading->device = st.st_dev;
    reading->inode = st.st_ino;
    reading->changed = st.st_ctim;
    reading->checkable = old_enough(st.st_ctim);
    if (!read_entries(fd, reading.get(), &result->folders)) return;
    result->reading = std::move(reading);
    result->children = new_nodes(result->folders);
}

// A reading a worker gave up (no result, or none whole) leaves the folder to the search.
void finish_reading(walk_node* node, folder_result* result) {
    walk_tree& walk = the_walk();
    if (node->dropped) return;
    --walk.ahead_count;
    if (result && result->reading) {
        node->state = walk_state::ready;
        node->reading = std::move(result->reading);
        // The descriptor stays for its subfolders, for the rest of a partial reading and for
        // the check when the search takes it (an fstat, no look-up of its name: walk_host.cpp).
        node->folder = std::move(result->folder);
        ++walk.ahead_count;
        walk.ahead_bytes += node->reading->bytes();
        add_children(node, std::move(result->children));
    } else {
        node->state = walk_state::failed;
    }
    unlist(node);
    if (window_open(walk)) wake_workers(walk.waiting_count);
}

void run_reading(ahead_task& task) {
    std::shared_ptr<folder_result> result = std::make_shared<folder_result>();
    task.result = result;
    const walk_node& node = *static_cast<const walk_node*>(task.subject.get());
    read_ahead(*static_cast<folder_descriptor*>(task.place.get()), node.name, result.get());
}

void finish_task(ahead_task& task, bool done) {
    folder_result* result = done ? static_cast<folder_result*>(task.result.get()) : nullptr;
    finish_reading(static_cast<walk_node*>(task.subject.get()), result);
}

}  // namespace

bool next_walk_task(ahead_task* task) {
    walk_tree& walk = the_walk();
    if (!window_open(walk)) return false;
    walk_node* node = first_waiting(walk);
    if (!node) return false;
    task->subject = node->parent->children[node->index];
    task->place = node->parent->folder;
    claim_node(node);
    node->state = walk_state::reading;
    ++walk.ahead_count;
    release_unneeded(node->parent);
    if (window_open(walk)) wake_workers(walk.waiting_count);
    task->run = run_reading;
    task->finish = finish_task;
    return true;
}
