#include "scan/light_walk_host.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/read_ahead_host.h"
#include "scan/search_slots_host.h"
#include "scan/walk_host.h"
#include "scan/walk_nodes_host.h"

namespace {

struct light_level {
    int    fd = -1;            // open while folders found in it are still to be entered
    size_t path_length = 0;    // its host path: the first path_length bytes of current_path
    size_t dos_length = 0;     // its DOS path: the first dos_length bytes of current_dos
    std::vector<std::string> folders;   // raw names of the folders its search found, as listed
    size_t entered = 0;        // folders[0, entered) the scan has asked for or passed by
};

struct light_walk {
    // The walk's top first, the folder searched last at depth - 1. Levels past the depth
    // keep their lists' memory for the next folders.
    std::vector<light_level> levels;
    size_t      depth = 0;
    std::string current_path;          // the host path of the folder searched last
    std::string current_dos;           // its DOS path as the search gave it
    bool        searching = false;     // its search is open
    uint32_t    search_serial = 0;     // which search that is
    size_t      step_level = 0;        // the level locate_light_step found the last step in
    int         open = 0;              // descriptors the levels hold
};

// Made once and never freed, as the walk of nodes is: an exit from the middle of a search
// takes down nothing a search still points into.
light_walk& the_light_walk() {
    static light_walk* walk = new light_walk;
    return *walk;
}

void let_go(light_walk& light, light_level& level) {
    if (level.fd < 0) return;
    close(level.fd);
    level.fd = -1;
    --light.open;
}

// The scan is done with the levels below this one.
void leave_below(light_walk& light, size_t level) {
    while (light.depth > level + 1) {
        light_level& below = light.levels[--light.depth];
        let_go(light, below);
        below.folders.clear();
        below.entered = 0;
    }
}

// The next level, below the deepest: its list kept from an earlier folder, emptied.
light_level& push_level(light_walk& light, size_t path_length, size_t dos_length) {
    if (light.depth == light.levels.size()) light.levels.emplace_back();
    light_level& level = light.levels[light.depth++];
    level.fd = -1;
    level.path_length = path_length;
    level.dos_length = dos_length;
    level.folders.clear();
    level.entered = 0;
    return level;
}

// Takes the step's name out of the folders still to be entered: the next one, or one after
// it when the scan passed the others by. Null when the folder did not list it.
const std::string* pass_to(light_level& level, std::string_view name) {
    for (size_t i = level.entered; i < level.folders.size(); ++i) {
        if (level.folders[i] == name) {
            level.entered = i + 1;
            return &level.folders[i];
        }
    }
    return nullptr;
}

// Closes the descriptors of the topmost levels while the walk holds its share; the folders
// still to be entered in them are then opened by their paths.
void shed_descriptors(light_walk& light) {
    for (size_t i = 0; i < light.depth && light.open >= walk_descriptor_budget(); ++i) {
        let_go(light, light.levels[i]);
    }
}

// Opens a step's folder relative to its parent's descriptor where the walk still holds it,
// else (or when that fails) by its path, as any search does.
int open_step(int parent_fd, const char* name, const char* path, search_target& target) {
    int fd = parent_fd >= 0 ? openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (fd < 0 && target.walk_step && !locate_search(path, &target)) return -1;
    if (fd < 0) fd = open_target_folder(target);
    return fd;
}

// The raw name of level's folder in the level above it.
std::string name_in_parent(const light_walk& light, size_t level) {
    size_t name_at = light.levels[level - 1].path_length;
    if (light.current_path[name_at - 1] != '/') ++name_at;
    return light.current_path.substr(name_at, light.levels[level].path_length - name_at);
}

// Nodes for the folders of a level still to be entered.
std::vector<std::shared_ptr<walk_node>> waiting_nodes(light_level& level) {
    level.folders.erase(level.folders.begin(), level.folders.begin() + static_cast<std::ptrdiff_t>(level.entered));
    level.entered = 0;
    return new_nodes(level.folders);
}

// The light walk's folders become the walk's nodes, the lock held: each a taken node with its
// descriptor, whose children are the taken node below it and then the folders still to be
// entered in it, waiting. Added from the top down, each level's waiting nodes go before those
// of the levels above it: the waiting list stands in the scan's order.
void hand_over(light_walk& light) {
    std::unique_lock<std::mutex> hold = hold_ahead_lock();
    walk_tree& walk = the_walk();
    reset_walk();
    walk_node* above = nullptr;
    for (size_t i = 0; i < light.depth; ++i) {
        light_level& level = light.levels[i];
        std::shared_ptr<walk_node> node = std::make_shared<walk_node>();
        node->name = i == 0 ? light.current_path.substr(0, level.path_length) : name_in_parent(light, i);
        node->path_length = level.path_length;
        node->dos_length = level.dos_length;
        if (level.fd >= 0) node->folder = std::make_shared<folder_descriptor>(level.fd, UNKNOWN_DEVICE);
        level.fd = -1;
        walk_node* made = node.get();
        if (above) {
            std::vector<std::shared_ptr<walk_node>> children = waiting_nodes(light.levels[i - 1]);
            children.insert(children.begin(), std::move(node));
            add_children(above, std::move(children));
            claim_node(made);
            made->state = walk_state::taken;
            unlist(made);
        } else {
            made->state = walk_state::taken;
            walk.top = std::move(node);
        }
        above = made;
    }
    add_children(above, waiting_nodes(light.levels[light.depth - 1]));
    walk.current = above;
    walk.current_path = light.current_path;
    walk.current_dos = light.current_dos;
    walk.searching = false;
    // The descriptors are the nodes' now.
    for (size_t i = 0; i < light.depth; ++i) light.levels[i].folders.clear();
    light.depth = 0;
    light.open = 0;
    wake_workers(walk.waiting_count);
}

}  // namespace

bool light_walk_serves() {
    if (read_ahead_workers() == 0) return true;
    light_walk& light = the_light_walk();
    if (light.depth > 0 && !light.searching) hand_over(light);
    else if (light.depth > 0) reset_light_walk();
    return false;
}

bool locate_light_step(std::string_view dos_folder, const char* pattern, search_target* target) {
    light_walk& light = the_light_walk();
    if (light.depth == 0 || light.searching) return false;
    for (size_t i = light.depth; i-- > 0;) {
        std::string_view name;
        step_match match = match_step(dos_folder, light.levels[i].dos_length, light.current_dos, &name);
        if (match == step_match::other_folder) continue;
        if (match == step_match::not_plain) return false;
        light.step_level = i;
        set_step_target(pattern, target);
        return true;
    }
    return false;
}

bool enter_light_folder(const char* path, search_target& target, host_search& search) {
    light_walk& light = the_light_walk();
    std::string_view dos = dos_folder_of(path);
    const std::string* name = nullptr;
    if (target.walk_step) {
        // The step's host folder is its parent's and the name in it.
        light_level& parent = light.levels[light.step_level];
        std::string_view asked = dos.substr(parent.dos_length + 1);
        light.current_path.resize(parent.path_length);
        if (light.current_path.back() != '/') light.current_path.push_back('/');
        light.current_path.append(asked);
        name = pass_to(parent, asked);
        if (name) leave_below(light, light.step_level);
    }
    if (!name) {
        // A search for a folder that is not the walk's next one starts a new walk there.
        std::string top = target.walk_step ? std::move(light.current_path) : target.folder;
        reset_light_walk();
        light.current_path = std::move(top);
    }
    if (light.open >= walk_descriptor_budget()) shed_descriptors(light);
    size_t parent = light.depth;   // the parent's level plus one; 0 for the walk's top
    int parent_fd = parent > 0 ? light.levels[parent - 1].fd : -1;
    bool parent_done = parent > 0 && light.levels[parent - 1].entered == light.levels[parent - 1].folders.size();
    light_level& level = push_level(light, light.current_path.size(), dos.size());
    light.current_dos.assign(dos.data(), dos.size());
    light.searching = true;
    light.search_serial = search.serial;
    search.walk = true;
    search.light = true;
    search.found_folders.swap(level.folders);
    int fd = open_step(parent_fd, name ? name->c_str() : nullptr, path, target);
    // Nothing below the parent needs its descriptor once its last folder is open.
    if (parent_done) let_go(light, light.levels[parent - 1]);
    if (fd < 0) return false;
    level.fd = fd;
    ++light.open;
    search.dir_fd = fd;
    search.reading = true;
    return true;
}

void leave_light_search(host_search& search) {
    light_walk& light = the_light_walk();
    int fd = search.dir_fd;
    search.dir_fd = -1;
    search.walk = false;
    search.light = false;
    if (!light.searching || light.search_serial != search.serial) {
        if (fd >= 0) close(fd);   // the walk went on without it
        return;
    }
    light.searching = false;
    light_level& level = light.levels[light.depth - 1];
    level.folders.swap(search.found_folders);
    level.entered = 0;
    if (level.folders.empty()) let_go(light, level);
}

void reset_light_walk() {
    light_walk& light = the_light_walk();
    if (light.searching && light.depth > 0) {
        // The open search closes its own descriptor when it ends.
        light_level& searched = light.levels[light.depth - 1];
        if (searched.fd >= 0) {
            searched.fd = -1;
            --light.open;
        }
    }
    leave_below(light, 0);
    if (light.depth > 0) {
        let_go(light, light.levels[0]);
        light.levels[0].folders.clear();
        light.levels[0].entered = 0;
        light.depth = 0;
    }
    light.searching = false;
    light.current_path.clear();
    light.current_dos.clear();
}
