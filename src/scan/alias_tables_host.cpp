// The kept alias tables: a handful, each keyed by its directory's device, inode and change
// times, so that a changed directory is read again. They live as long as the process.
#include "scan/alias_tables_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "scan/short_names_host.h"

namespace {

struct cached_table {
    dev_t           device;
    ino_t           inode;
    struct timespec modified;
    struct timespec changed;
    std::string     path;    // the host path the directory was opened by
    std::shared_ptr<const alias_table> table;
    uint64_t        used;
};

enum { KEPT_TABLES = 4 };
std::vector<cached_table>& cache = *new std::vector<cached_table>;   // never freed: the tables go with the process
uint64_t use_clock = 0;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool same_directory(const cached_table& kept, const struct stat& st) {
    return kept.device == st.st_dev && kept.inode == st.st_ino && same_time(kept.modified, st.st_mtim) &&
           same_time(kept.changed, st.st_ctim);
}

// A directory's change times are taken from a clock that may move in ticks of a few
// milliseconds: a change in the same tick as the one before the table was read would leave
// them as they were. So a table is kept only when its directory last changed a while before
// it was read; one read sooner serves its question and is read again for the next.
// A time set far from now (a modification time centuries ahead, as touch may set) is
// compared in whole seconds first, so that no count of nanoseconds overflows.
bool settled_before_now(const struct stat& st) {
    enum : int64_t { SETTLED_NANOSECONDS = 20 * 1000 * 1000, SECOND = 1000 * 1000 * 1000 };
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    auto earlier = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
    };
    struct timespec latest = earlier(st.st_mtim, st.st_ctim) ? st.st_ctim : st.st_mtim;
    if (earlier(now, latest)) return false;
    if (latest.tv_sec < now.tv_sec - 1) return true;
    int64_t apart = static_cast<int64_t>(now.tv_sec - latest.tv_sec) * SECOND + (now.tv_nsec - latest.tv_nsec);
    return apart >= SETTLED_NANOSECONDS;
}

// The kept table of the directory with this stat, or null.
std::shared_ptr<const alias_table> kept_table(const struct stat& st) {
    for (cached_table& kept : cache) {
        if (same_directory(kept, st)) {
            kept.used = ++use_clock;
            return kept.table;
        }
    }
    return nullptr;
}

void keep_table(const struct stat& st, const std::string& path, std::shared_ptr<const alias_table> table) {
    cached_table fresh{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, path, std::move(table), ++use_clock};
    if (cache.size() < KEPT_TABLES) {
        cache.push_back(std::move(fresh));
        return;
    }
    auto oldest = std::min_element(cache.begin(), cache.end(),
                                   [](const cached_table& a, const cached_table& b) { return a.used < b.used; });
    *oldest = std::move(fresh);
}

// The names and kinds of the directory open as dir_fd (at its start, as opened), read in
// blocks through the descriptor itself, which is left at the end.
std::shared_ptr<alias_table> read_table(int dir_fd) {
    enum { BLOCK_BYTES = 32768 };
    auto table = std::make_shared<alias_table>();
    std::unique_ptr<char[]> block(new char[BLOCK_BYTES]);
    ssize_t got;
    while ((got = getdents64(dir_fd, block.get(), BLOCK_BYTES)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const dirent64* entry = reinterpret_cast<const dirent64*>(block.get() + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            table->names.emplace_back(name);
            table->kinds.push_back(entry->d_type);
        }
    }
    if (got < 0) return nullptr;
    return table;
}
}  // namespace

const std::vector<std::string>& alias_table::aliases() const {
    if (!made) {
        aliases_ = make_aliases(names);
        made = true;
    }
    return aliases_;
}

// The position of the name spelled so, or NO_MATCH.
size_t alias_table::exact_position(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    return by_name.first_match(names, name, [&](size_t i) { return names[i] == name; });
}

const std::string* alias_table::alias_of(std::string_view name) const {
    size_t i = exact_position(name);
    return i == folded_index::NO_MATCH ? nullptr : &aliases()[i];
}

std::vector<size_t> alias_table::case_variants(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    std::vector<size_t> found = by_name.matches(names, name);
    std::sort(found.begin(), found.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    return found;
}

size_t alias_table::first_case_variant(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    size_t first = folded_index::NO_MATCH;
    by_name.first_match(names, name, [&](size_t i) {
        if (first == folded_index::NO_MATCH || names[i] < names[first]) first = i;
        return false;
    });
    return first;
}

size_t alias_table::as_written_or_first_variant(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    size_t first = folded_index::NO_MATCH;
    size_t written = by_name.first_match(names, name, [&](size_t i) {
        if (names[i] == name) return true;
        if (first == folded_index::NO_MATCH || names[i] < names[first]) first = i;
        return false;
    });
    return written != folded_index::NO_MATCH ? written : first;
}

size_t alias_table::alias_owner(std::string_view name) const {
    if (!by_alias.built()) by_alias.build(aliases());
    std::vector<size_t> found = by_alias.matches(aliases(), name);
    return found.empty() ? NO_ALIAS_OWNER : found.front();
}

bool alias_table::holds(std::string_view name) const { return exact_position(name) != folded_index::NO_MATCH; }

std::shared_ptr<const alias_table> directory_aliases(int dir_fd, const std::string& path) {
    struct stat st;
    if (fstat(dir_fd, &st) != 0) return nullptr;
    if (std::shared_ptr<const alias_table> kept = kept_table(st)) return kept;
    std::shared_ptr<alias_table> table = read_table(dir_fd);
    if (!table) return nullptr;
    if (settled_before_now(st)) keep_table(st, path, table);
    return table;
}

std::shared_ptr<const alias_table> folder_aliases(const std::string& folder, const struct stat& st) {
    if (std::shared_ptr<const alias_table> kept = kept_table(st)) return kept;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::shared_ptr<const alias_table> table = directory_aliases(fd, folder);
    close(fd);
    return table;
}

std::shared_ptr<const alias_table> kept_table_at(const std::string& folder, const char* asked, struct stat* st) {
    for (cached_table& kept : cache) {
        if (kept.path != folder) continue;
        if (stat(asked ? asked : folder.c_str(), st) != 0 || !same_directory(kept, *st)) return nullptr;
        kept.used = ++use_clock;
        return kept.table;
    }
    return nullptr;
}
