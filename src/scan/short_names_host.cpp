// Making 8.3 aliases: the basis of each name, then the tails.
#include "scan/short_names_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {

// Characters a FAT short name cannot hold besides controls, blanks and dots.
bool unusable(unsigned char c) { return c < 0x20 || c == 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c); }

struct basis {
    char primary[9] = {};   // up to 8 characters
    char ext[4] = {};       // up to 3 characters
    bool lossy = false;     // something was replaced, dropped or cut
};

// Appends the usable form of c (or '_') to the field; notes a cut when it is full.
void put_char(char* field, size_t width, size_t* used, char c, bool* lossy) {
    if (*used < width) {
        field[(*used)++] = c;
    } else {
        *lossy = true;
    }
}

// Copies the characters of text[from, to) into a field, upper case, replacing what an
// 8.3 name cannot hold; multi-byte UTF-8 characters become one '_' each.
void fill(std::string_view text, size_t from, size_t to, char* field, size_t width, basis* b) {
    size_t used = 0;
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '.') {
            b->lossy = true;
            continue;
        }
        if (c >= 0x80) {
            if ((c & 0xC0) == 0x80) continue;   // continuation bytes of one character
            b->lossy = true;
            put_char(field, width, &used, '_', &b->lossy);
            continue;
        }
        if (unusable(c)) {
            b->lossy = true;
            c = '_';
        }
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
        put_char(field, width, &used, static_cast<char>(c), &b->lossy);
    }
    field[used] = 0;
}

basis basis_of(std::string_view name) {
    basis b;
    size_t start = 0;
    while (start < name.size() && (name[start] == '.' || name[start] == ' ')) {
        ++start;
        b.lossy = true;
    }
    size_t last_dot = name.rfind('.');
    if (last_dot == std::string_view::npos || last_dot < start) last_dot = name.size();
    // The primary part ends at the first dot; dots inside it make the name lossy.
    size_t first_dot = name.find('.', start);
    if (first_dot == std::string_view::npos) first_dot = name.size();
    if (first_dot < last_dot) b.lossy = true;
    fill(name, start, first_dot, b.primary, 8, &b);
    if (last_dot < name.size()) fill(name, last_dot + 1, name.size(), b.ext, 3, &b);
    if (!b.primary[0]) {
        std::strcpy(b.primary, "_");
        b.lossy = true;
    }
    return b;
}

std::string join(const char* primary, const char* ext) {
    std::string alias(primary);
    if (*ext) {
        alias.push_back('.');
        alias.append(ext);
    }
    return alias;
}

std::string with_tail(const basis& b, uint64_t number) {
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    size_t keep = std::min(std::strlen(b.primary), 8 - std::min<size_t>(count + 1, 8));
    std::string alias(b.primary, keep);
    alias.push_back('~');
    while (count) alias.push_back(digits[--count]);
    if (b.ext[0]) {
        alias.push_back('.');
        alias.append(b.ext);
    }
    return alias;
}

// The aliases given out so far: an open-addressing set of short texts (an alias is at most
// 12 bytes), sized once for the whole directory.
class alias_set {
public:
    explicit alias_set(size_t expected) {
        size_t capacity = 16;
        while (capacity < expected * 2 + 16) capacity *= 2;
        slots_.assign(capacity, key{});
        mask_ = capacity - 1;
    }
    // True when the alias was not there yet (and is now).
    bool insert(const std::string& alias) {
        if (count_ * 2 >= slots_.size()) grow();
        key k{};
        std::memcpy(k.text, alias.data(), std::min(alias.size(), sizeof k.text - 1));
        for (size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
            if (!slots_[i].text[0]) {
                slots_[i] = k;
                ++count_;
                return true;
            }
            if (std::memcmp(slots_[i].text, k.text, sizeof k.text) == 0) return false;
        }
    }

private:
    struct key {
        char text[16];
    };
    static size_t hash(const key& k) {
        uint64_t h = 1469598103934665603ULL;
        for (char c : k.text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    void grow() {
        std::vector<key> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, key{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const key& k : old) {
            if (k.text[0]) insert(std::string(k.text));
        }
    }
    std::vector<key> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

// Gives each name that needs one (in byte order of the names) the lowest tail not taken.
// A tail cuts the primary part so that "~N" fits in 8 characters, so the tails of one
// digit count share their cut prefix among every basis that begins alike (FILE0123.TXT
// and FILE0124.TXT both make FILE01~1.TXT, ..., FILE01~9.TXT): each such run, named by its
// first alias, keeps the lowest number that may still be free, every number below it being
// taken. A full run sends the name on to the next digit count. So every taken tail is
// passed once in all, and the aliases are those of trying one number after another from ~1.
void give_tails(const std::vector<basis>& bases, const std::vector<size_t>& need_tail, alias_set* taken,
                std::vector<std::string>* aliases) {
    std::unordered_map<std::string, uint64_t> lowest_free;   // first alias of a run -> number
    for (size_t i : need_tail) {
        const basis& b = bases[i];
        for (uint64_t first = 1; (*aliases)[i].empty(); first *= 10) {
            uint64_t& low = lowest_free.emplace(with_tail(b, first), first).first->second;
            while (low < first * 10) {
                std::string alias = with_tail(b, low++);
                if (taken->insert(alias)) {
                    (*aliases)[i] = std::move(alias);
                    break;
                }
            }
        }
    }
}

struct cached_table {
    dev_t device;
    ino_t inode;
    struct timespec modified;
    struct timespec changed;
    std::shared_ptr<const alias_table> table;
    uint64_t used;
};

enum { KEPT_TABLES = 4 };
std::vector<cached_table> cache;
uint64_t use_clock = 0;

bool same_time(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}


// The kept table of the directory with this stat, or null.
std::shared_ptr<const alias_table> kept_table(const struct stat& st) {
    for (cached_table& kept : cache) {
        if (kept.device == st.st_dev && kept.inode == st.st_ino && same_time(kept.modified, st.st_mtim) &&
            same_time(kept.changed, st.st_ctim)) {
            kept.used = ++use_clock;
            return kept.table;
        }
    }
    return nullptr;
}

void keep_table(const struct stat& st, std::shared_ptr<const alias_table> table) {
    cached_table fresh{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, std::move(table), ++use_clock};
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

const std::string* alias_table::alias_of(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    for (size_t i : by_name.matches(names, name)) {
        if (names[i] == name) return &aliases()[i];
    }
    return nullptr;
}

std::vector<size_t> alias_table::case_variants(std::string_view name) const {
    if (!by_name.built()) by_name.build(names);
    std::vector<size_t> found = by_name.matches(names, name);
    std::sort(found.begin(), found.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    return found;
}

size_t alias_table::alias_owner(std::string_view name) const {
    if (!by_alias.built()) by_alias.build(aliases());
    std::vector<size_t> found = by_alias.matches(aliases(), name);
    return found.empty() ? NO_ALIAS_OWNER : found.front();
}

bool alias_without_tail(std::string_view name, char alias[SHORT_NAME_CAP]) {
    basis b = basis_of(name);
    std::string text = join(b.primary, b.ext);
    std::memcpy(alias, text.c_str(), text.size() + 1);
    return !b.lossy;
}

std::vector<std::string> make_aliases(const std::vector<std::string>& names) {
    std::vector<std::string> aliases(names.size());
    std::vector<basis> bases(names.size());
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    alias_set taken(names.size());
    std::vector<size_t> need_tail;
    for (size_t i : order) {
        bases[i] = basis_of(names[i]);
        std::string alias = join(bases[i].primary, bases[i].ext);
        if (!bases[i].lossy && taken.insert(alias)) {
            aliases[i] = alias;
        } else {
            need_tail.push_back(i);
        }
    }
    give_tails(bases, need_tail, &taken, &aliases);
    return aliases;
}

std::shared_ptr<const alias_table> directory_aliases(int dir_fd) {
    struct stat st;
    if (fstat(dir_fd, &st) != 0) return nullptr;
    if (std::shared_ptr<const alias_table> kept = kept_table(st)) return kept;
    std::shared_ptr<alias_table> table = read_table(dir_fd);
    if (!table) return nullptr;
    keep_table(st, table);
    return table;
}

std::shared_ptr<const alias_table> folder_aliases(const std::string& folder, const struct stat& st) {
    if (std::shared_ptr<const alias_table> kept = kept_table(st)) return kept;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::shared_ptr<const alias_table> table = directory_aliases(fd);
    close(fd);
    return table;
}
