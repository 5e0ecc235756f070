// The names of a host directory with their 8.3 aliases (short_names_host.h), kept for a
// few recent directories while they do not change, with indexes for the look-ups.
#pragma once
#include <stddef.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/name_index_host.h"

// The names of one directory in the order the host lists them, with their aliases (made
// on the first question: a long-name look-up needs only the names) and an index of each
// (built on the first question), so that one look-up costs about the same whatever the
// directory's size.
struct alias_table {
    std::vector<std::string> names;                    // raw host names
    std::vector<unsigned char> kinds;                  // d_type of names[i] (DT_UNKNOWN: not given)
    // aliases()[i] is the alias of names[i].
    const std::vector<std::string>& aliases() const;
    // The alias of a raw name, or null.
    const std::string* alias_of(std::string_view name) const;
    // Whether the directory holds a raw name, spelled so.
    bool holds(std::string_view name) const;
    // The positions of the names equal to name regardless of case, in byte order of the
    // names (the one spelled as asked among them).
    std::vector<size_t> case_variants(std::string_view name) const;
    // The first of those, or folded_index::NO_MATCH when there is none (no list is made).
    size_t first_case_variant(std::string_view name) const;
    // The name spelled so when the directory holds it, else the first case variant; one
    // look-up for both questions.
    size_t as_written_or_first_variant(std::string_view name) const;
    // The position of the name whose alias is name regardless of case, or NO_ALIAS_OWNER.
    size_t alias_owner(std::string_view name) const;

private:
    size_t exact_position(std::string_view name) const;
    mutable std::vector<std::string> aliases_;
    mutable bool made = false;
    mutable folded_index by_name;
    mutable folded_index by_alias;
};

enum : size_t { NO_ALIAS_OWNER = static_cast<size_t>(-1) };

// The table of the directory open as dir_fd (opened by the host path path), built once and
// kept while the directory does not change (a few recent directories are kept). Null when
// it cannot be read. A table is read through dir_fd, which must be at its start (as
// opened) and is then used up for reading entries.
std::shared_ptr<const alias_table> directory_aliases(int dir_fd, const std::string& path);
// The same for a folder named by its host path, whose stat (st) keys the kept tables: a
// kept table is found without opening the folder.
std::shared_ptr<const alias_table> folder_aliases(const std::string& folder, const struct stat& st);
// The kept table read by the host path folder, when the folder there is still the same
// directory unchanged (one stat, into st, of asked when not null: a shorter name of the
// folder relative to the working directory); null otherwise, or when none was read so.
std::shared_ptr<const alias_table> kept_table_at(const std::string& folder, const char* asked, struct stat* st);
