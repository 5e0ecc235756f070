// DOS paths over the host's folders: the absolute form of a DOS path, and the host folder
// or file it names.
//
// A DOS path is escaped text (see rt/name_escape_host.h): "T:\a\b", "\a", "a\b", "C:a".
// Both '\' and '/' separate its parts. The drive's current directory is the process's
// working directory for C: (as C:\...) and the root for every other drive. "." and ".."
// are resolved by the text, as DOS does; ".." at the root stays at the root.
//
// A host name holding a backslash cannot be named by such a path (the backslash
// separates parts), so the searches never offer such a name as a folder to descend.
// Parts spelled otherwise than on the host are found by host_spelling_host.h.
#pragma once
#include <string>
#include <vector>

#include "scan/drive_table_host.h"

// The parts of an absolute DOS path.
struct dos_location {
    const host_drive*        drive = nullptr;
    std::vector<std::string> parts;                  // escaped names below the root
    bool                     trailing_separator = false;   // the text ended in '\' or '/'
};

// Parses and resolves a DOS path; false for an invalid drive.
bool locate_dos_path(const char* path, dos_location* location);
// The DOS text "X:\part\part" (with a trailing '\' when asked and the path had one).
std::string dos_text(const dos_location& location, bool keep_trailing);
// The host folder of the drive's root followed by the raw parts, unresolved.
std::string host_text(const dos_location& location, size_t part_count);

// folder + '/' + name (no second separator after a root).
std::string joined(const std::string& folder, const std::string& name);

// The working directory as C:\... parts (escaped; none for "/"); false when it is unknown
// (its path is too long or it was removed).
bool working_directory_parts(std::vector<std::string>* parts);
// The same working directory as the host path getcwd gives and as the DOS text of C:
// ("C:\..."), valid until the next question about it; false when it is unknown.
bool working_directory_texts(const std::string** host, const std::string** dos);
