// The tree walk's long-name searches on the host (PLAN_TREE_WALK, dos_services.h).
//
// While the plan is the tree walk, a long-name search with wildcards is a step of the walk
// (walk_nodes_host.h): its folder is opened relative to the descriptor of the folder it was
// found in, not by its whole path, and when it ends its descriptor and the subfolders it
// reported stay with the walk for the steps below it. With read-ahead workers
// (read_ahead_host.h) the walk's next folders are read before the scan asks; a search takes
// such a reading when it is ready, and waits for one a worker is still making.
//
// A reading is taken only while it is still current: the folder's change time (which every
// entry added, removed or renamed in it moves) is the same when the search takes it as it was
// before the worker read the folder, and was old enough then that a change in the same clock
// tick could not hide (CHANGE_GUARD_SECONDS); the worker's descriptor stays open with the
// reading, so that the check is one fstat with no look-up of a name. Otherwise the search
// opens the folder again by its name and reads it from its start, and everything read ahead
// below it is dropped: the search gives what one reading of the folder at that time gives. A folder on another device than its parent's is never read
// ahead. A search for a folder that is not the walk's next one starts a new walk there.
//
// While no worker may run, the light walk makes the steps (light_walk_host.h).
#pragma once
#include <stddef.h>

#include <string>
#include <string_view>

#include "scan/lookups_host.h"

struct host_search;

enum { CHANGE_GUARD_SECONDS = 2 };

// True while the searches follow the tree walk's plan.
bool walk_active();
// Finds the host folder of a search path the walk can tell without reading the path part by
// part: a plain name in the folder searched last or in one above it. False otherwise.
bool locate_walk_step(const char* path, search_target* target);
// Opens the folder of a long-name search with wildcards (path) into a slot as a step of the
// walk; NO_SLOT (errno set) when it cannot be read.
size_t open_walk_search(const char* path, search_target& target);
// The walk search ends: its descriptor and the subfolders it found go back to the walk.
void leave_walk_search(host_search& search);

// The DOS path of a search path's folder: the text before its last backslash.
std::string_view dos_folder_of(const char* path);
// Whether a walk folder holds the step into dos_folder, the folder's DOS path being the first
// dos_length bytes of walked_dos: found when the rest of dos_folder is a plain name in it
// (name), not_plain when it is something else (no walk step can go there).
enum class step_match { other_folder, not_plain, found };
step_match match_step(std::string_view dos_folder, size_t dos_length, const std::string& walked_dos,
                      std::string_view* name);
// The search target of a walk step: its pattern, the text after the search path's last
// backslash; its host folder is the walk's to tell.
void set_step_target(const char* pattern, search_target* target);

// Descriptors the walk may hold open: a quarter of the process's limit (at least 8, at
// most 256), and no more than the limit leaves after 16 for everything else.
int walk_descriptor_budget();

// What the walk's searches have done so far, for tests and measurements.
struct walk_counts {
    unsigned long taken = 0;     // readings of the workers taken
    unsigned long refused = 0;   // readings no longer current, read again
    unsigned long opened = 0;    // folders the search opened itself
};
walk_counts walk_counts_so_far();
