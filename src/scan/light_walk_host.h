// The tree walk's steps while no read-ahead worker may run (walk_host.h): on one core until
// the walk's readings wait for the disk, or with the read-ahead turned off. Nothing is read
// ahead then, so the walk needs neither its nodes nor the read-ahead's lock: it keeps the
// folders from its top down to the one searched last, each with the names of the folders its
// search found and, while some of them are still to be entered, its descriptor, which they
// are opened relative to. A step is found and opened as the walk of nodes finds and opens
// it: the same folders, the same fall-back to the path.
//
// Once workers may run, the light walk hands its folders to the walk of nodes at the next
// step: each becomes a taken node with its descriptor, and the folders still to be entered
// become waiting nodes in the scan's order, which the workers then read ahead.
#pragma once
#include <string_view>

#include "scan/lookups_host.h"

struct host_search;

// Whether the light walk makes the walk's steps: no worker may run. The first time it finds
// that workers may, it hands its folders over to the walk of nodes (the lock is not held).
bool light_walk_serves();
// locate_walk_step's answer from the light walk's folders, for the DOS folder of a search
// path and its pattern (the text after the last backslash).
bool locate_light_step(std::string_view dos_folder, const char* pattern, search_target* target);
// Opens the folder of a walk search (path, its target found) into the search as a step of
// the light walk; false (errno set) when it cannot be read.
bool enter_light_folder(const char* path, search_target& target, host_search& search);
// The search ends: its descriptor stays with the walk while folders it found are still to be
// entered.
void leave_light_search(host_search& search);
// Drops the light walk: every descriptor it holds is closed but an open search's, which
// that search closes.
void reset_light_walk();
