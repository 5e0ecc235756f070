// Finding one entry of a DOS path on the host: the path split into its folder and its last
// part, the direct look-up of a name (as written, else regardless of case, else by alias),
// and the one-entry memory that lets the steps of one qualification share a look-up.
#pragma once
#include <stddef.h>
#include <sys/stat.h>

#include <string>

#include "scan/entries_host.h"
#include "scan/host_paths_host.h"
#include "scan/host_spelling_host.h"

// A search path split into the folder it searches and its last part, the pattern.
struct search_target {
    dos_location location;
    size_t       folder_parts = 0;   // parts that name the folder
    std::string  folder;             // host folder, first as written, then as resolved
    bool         settled = false;    // folder resolved part by part
    std::string  pattern;            // raw last part
    bool         at_root = false;
    struct stat  folder_stat = {};   // the folder's stat, once asked (folder_checked)
    bool         folder_checked = false;
    bool         folder_is_folder = false;
    bool         walk_step = false;  // folder and pattern only, found by the tree walk
                                     // (walk_host.h); the rest is filled when needed
};

// Splits a DOS search path; false when it has no last part or wildcards before it.
bool locate_search(const char* path, search_target* target);
// Resolves the folder part by part (case, aliases) once the path as written failed; false
// when that was done already or finds nothing.
bool settle_folder(search_target* target);
// Takes the folder that the last resolution found for the target's folder, spelled
// otherwise than written, when it is the one that was just asked about.
void recall_settled_folder(search_target* target);
// Opens the folder a wildcard search names (as written, else resolved); -1 with errno.
int open_target_folder(search_target& target);
// The raw name and entry a direct look-up finds. A look-up names one entry by its path, as
// a command line does, so a link to a folder is the folder there, as a shell resolves it;
// links that a search meets stay entries of their own.
bool look_up(search_target& target, std::string* name, host_entry* entry);
// The alias of one raw name of the target's folder.
std::string alias_in_folder(search_target& target, const std::string& name);

// The entry at a host path. With keep, the answer is kept for the next two questions
// about the same path; host_name, when given, names the same entry for the host (relative
// to the working directory) and is the one looked up.
bool entry_at(const std::string& path, host_entry* entry, bool keep, const char* host_name = nullptr);
// The DOS path that the entry just kept for path (entry_at with keep) is known by: the
// long full path made of it.
void name_kept_entry(const std::string& path, const std::string& dos_path);
// The kept entry, when dos_path is the DOS path it is known by: what look_up would find
// for that path (its last part as the name), without resolving the path again. A look-up
// made this way ends the keeping, as any look-up does.
bool take_kept_entry(const char* dos_path, std::string* name, host_entry* entry);
// Whether a host path is a folder (a link to one counts).
bool is_host_folder(const std::string& path);
