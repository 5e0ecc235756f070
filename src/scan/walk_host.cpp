#include "scan/walk_host.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "rt/name_escape_host.h"
#include "scan/dos_services.h"
#include "scan/light_walk_host.h"
#include "scan/read_ahead_host.h"
#include "scan/search_slots_host.h"
#include "scan/walk_nodes_host.h"
#include "scan/wildcards_host.h"

namespace {

typedef std::unique_lock<std::mutex> lock_hold;

walk_counts counts;   // counted by the program's thread alone

// Whether node (whose parent is the current node or one above it) is the folder at path.
bool names_folder(const walk_tree& walk, const walk_node* node, const std::string& path) {
    size_t base = node->parent->path_length;
    size_t name_at = walk.current_path[base - 1] == '/' ? base : base + 1;
    return path.size() == name_at + node->name.size() &&
           path.compare(0, base, walk.current_path, 0, base) == 0 && (name_at == base || path[base] == '/') &&
           path.compare(name_at, std::string::npos, node->name) == 0;
}

// The node of the folder the scan asks for next: the next in preorder after the ones the
// scan skipped, which are dropped. Null when it is not the walk's.
walk_node* find_asked(walk_tree& walk, const std::string& path) {
    if (!walk.current || walk.searching) return nullptr;
    walk_node* node = next_in_walk(walk.current, walk.current->children_known);
    while (node && !names_folder(walk, node, path)) {
        walk_node* after = next_in_walk(node, false);
        drop_node(node);
        node = after;
    }
    return node;
}

// Lets go of the folders the scan has finished on its way up to the next one's parent.
void leave_finished(walk_tree& walk, const walk_node* next) {
    walk_node* at = walk.current;
    while (at && at != next->parent) {
        walk_node* up = at->parent;
        drop_node(at);
        at = up;
    }
}

std::shared_ptr<walk_node> held_node(walk_tree& walk, walk_node* node) {
    return node->parent ? node->parent->children[node->index] : walk.top;
}

// Closes the descriptors kept for subfolders not yet read, topmost first, while the walk
// holds too many; those subfolders are then opened by their path.
void shed_descriptors(walk_node* from) {
    std::vector<walk_node*> chain;
    for (walk_node* at = from->parent; at; at = at->parent) chain.push_back(at);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        if (walk_descriptor_count() < walk_descriptor_budget()) return;
        (*at)->folder.reset();
    }
}

// Whether the folder read is unchanged since, by an fstat on the descriptor it was read
// through, which every ready folder keeps (no look-up of its name): the same change time, and
// still in its parent (a folder removed has no links; one renamed away has a new change time,
// so the search opens the folder by its name again).
bool still_current(const ahead_reading& reading, const folder_descriptor* folder) {
    struct stat st;
    if (!reading.checkable || !folder || fstat(folder->fd, &st) != 0) return false;
    return st.st_nlink > 0 && static_cast<uint64_t>(st.st_dev) == reading.device &&
           static_cast<uint64_t>(st.st_ino) == reading.inode && st.st_ctim.tv_sec == reading.changed.tv_sec &&
           st.st_ctim.tv_nsec == reading.changed.tv_nsec;
}

void use_folder(host_search& search, const std::shared_ptr<folder_descriptor>& folder) {
    search.dir_fd = folder->fd;
    search.walk_folder = folder;
}

// A name that stands for itself in a host path: no separator, wildcard or escaped byte, and
// not "." or "..".
bool plain_name(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '\\' || c == '/' || c == '*' || c == '?' || static_cast<unsigned char>(c) == NAME_ESCAPE) return false;
    }
    return true;
}

// The search opens the folder itself: relative to its parent's descriptor where the walk
// still holds one, else (or when that fails) by its path, as any search does.
bool open_itself(lock_hold& hold, walk_node* node, const char* path, search_target& target,
                 host_search& search) {
    std::shared_ptr<folder_descriptor> parent;
    claim_node(node);
    node->state = walk_state::taken;
    ++counts.opened;
    unlist(node);
    if (node->parent) {
        parent = node->parent->folder;
        release_unneeded(node->parent);
    }
    if (walk_descriptor_count() >= walk_descriptor_budget()) shed_descriptors(node);
    hold.unlock();
    int fd = -1;
    if (parent) fd = openat(parent->fd, node->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && target.walk_step && !locate_search(path, &target)) return false;
    if (fd < 0) fd = open_target_folder(target);
    if (fd < 0) return false;
    std::shared_ptr<folder_descriptor> folder = std::make_shared<folder_descriptor>(fd, UNKNOWN_DEVICE);
    hold.lock();
    if (!node->dropped) node->folder = folder;
    hold.unlock();
    use_folder(search, folder);
    search.reading = true;
    return true;
}

// A worker's reading: taken when still current, else the folder is opened again by its name.
bool take_reading(lock_hold& hold, walk_node* node, const char* path, search_target& target,
                  host_search& search) {
    walk_tree& walk = the_walk();
    std::unique_ptr<ahead_reading> reading = std::move(node->reading);
    walk.ahead_bytes -= reading->bytes();
    --walk.ahead_count;
    node->state = walk_state::taken;
    std::shared_ptr<folder_descriptor> folder = node->folder;
    wake_workers(walk.waiting_count);
    hold.unlock();
    if (!still_current(*reading, folder.get())) {
        hold.lock();
        ++counts.refused;
        drop_children(node);
        return open_itself(hold, node, path, target, search);
    }
    ++counts.taken;
    use_folder(search, folder);
    search.reading = !reading->complete;
    search.ahead = std::move(reading);
    return true;
}

bool enter_folder(const char* path, search_target& target, host_search& search) {
    walk_tree& walk = the_walk();
    lock_hold hold = hold_ahead_lock();
    walk_node* node = find_asked(walk, target.folder);
    if (node) {
        leave_finished(walk, node);
    } else {
        reset_walk();
        walk.top = std::make_shared<walk_node>();
        walk.top->name = target.folder;
        node = walk.top.get();
    }
    std::string_view dos = dos_folder_of(path);
    walk.current = node;
    walk.current_path = target.folder;
    walk.current_dos.assign(dos.data(), dos.size());
    walk.searching = true;
    node->path_length = target.folder.size();
    node->dos_length = dos.size();
    search.walk = true;
    search.step_node = held_node(walk, node);
    if (node->state != walk_state::ready) note_result_missing();
    while (node->state == walk_state::reading) wait_for_workers(hold);
    if (node->state == walk_state::ready) return take_reading(hold, node, path, target, search);
    return open_itself(hold, node, path, target, search);
}

}  // namespace

// A walk ends with nothing of it left: no worker reads on for it, and every descriptor it
// held is closed.
void plan_searches(uint8_t plan) {
    bool walk = plan == PLAN_TREE_WALK;
    if (walk) read_ahead_workers();
    reset_light_walk();
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    reset_walk();
    the_walk().active = walk;
    if (!walk) wait_for_idle_workers(hold);
}

bool walk_active() { return the_walk().active; }

std::string_view dos_folder_of(const char* path) {
    const char* cut = std::strrchr(path, '\\');
    return cut ? std::string_view(path, static_cast<size_t>(cut - path)) : std::string_view();
}

step_match match_step(std::string_view folder, size_t base, const std::string& walked_dos, std::string_view* name) {
    if (folder.size() <= base + 1 || folder[base] != '\\' || base > walked_dos.size() ||
        std::memcmp(folder.data(), walked_dos.data(), base) != 0)
        return step_match::other_folder;
    *name = folder.substr(base + 1);
    return plain_name(*name) ? step_match::found : step_match::not_plain;
}

void set_step_target(const char* pattern, search_target* target) {
    target->pattern = unescape_name(pattern);
    target->at_root = false;
    target->walk_step = true;
}

bool locate_walk_step(const char* path, search_target* target) {
    const char* cut = std::strrchr(path, '\\');
    if (!cut || !has_wildcards(cut + 1) || std::strchr(path, '/')) return false;
    std::string_view folder = dos_folder_of(path);
    if (light_walk_serves()) return locate_light_step(folder, cut + 1, target);
    lock_hold hold = hold_ahead_lock();
    const walk_tree& walk = the_walk();
    if (!walk.current || walk.searching) return false;
    for (const walk_node* at = walk.current; at; at = at->parent) {
        std::string_view name;
        step_match match = match_step(folder, at->dos_length, walk.current_dos, &name);
        if (match == step_match::other_folder) continue;
        if (match == step_match::not_plain) return false;
        target->folder.reserve(at->path_length + 1 + name.size());
        target->folder.assign(walk.current_path, 0, at->path_length);
        if (target->folder.back() != '/') target->folder.push_back('/');
        target->folder.append(name);
        set_step_target(cut + 1, target);
        return true;
    }
    return false;
}

size_t open_walk_search(const char* path, search_target& target) {
    size_t slot = take_slot(false);
    if (slot == NO_SLOT) {
        errno = EMFILE;
        return NO_SLOT;
    }
    host_search& search = searches[slot];
    // The counts are the program's thread's alone (the lock keeps the walk's other state).
    bool light = light_walk_serves();
    if (light) ++counts.opened;
    if (!(light ? enter_light_folder(path, target, search) : enter_folder(path, target, search))) {
        int error = errno;
        end_search(search);
        errno = error;
        return NO_SLOT;
    }
    search.dots_left = target.at_root ? 0 : 2;
    return slot;
}

void leave_walk_search(host_search& search) {
    if (search.light) {
        leave_light_search(search);
        return;
    }
    std::shared_ptr<folder_descriptor> folder = std::move(search.walk_folder);
    std::shared_ptr<walk_node> node = std::move(search.step_node);
    std::vector<std::shared_ptr<walk_node>> children = new_nodes(search.found_folders);
    search.dir_fd = -1;
    search.walk = false;
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    walk_tree& walk = the_walk();
    if (!node || node->dropped || walk.current != node.get() || !walk.searching) return;
    walk.searching = false;
    add_children(node.get(), std::move(children));
    release_unneeded(node.get());
    wake_workers(walk.waiting_count);
}

// The rest of the limit stays for the standard streams, a folder each worker may be opening
// at that moment, the search's own and the terminal: under a low limit the walk keeps fewer
// descriptors, or none, and opens its folders by their paths, rather than have an open fail.
int walk_descriptor_budget() {
    enum : rlim_t { OTHER_DESCRIPTORS = 16 };
    static int budget = [] {
        struct rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 64;
        rlim_t quarter = limit.rlim_cur / 4;
        rlim_t share = quarter > 256 ? 256 : quarter < 8 ? 8 : quarter;
        rlim_t room = limit.rlim_cur > OTHER_DESCRIPTORS ? limit.rlim_cur - OTHER_DESCRIPTORS : 0;
        return static_cast<int>(share < room ? share : room);
    }();
    return budget;
}

walk_counts walk_counts_so_far() {
    lock_hold hold = hold_ahead_lock();
    return counts;
}
