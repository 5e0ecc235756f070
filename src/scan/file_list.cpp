// The directory reader: the entries of the specifications, read with the short-name or
// the long-name search, filtered by the exclusions, coloured.
#include "scan/file_list.h"

#include "run/run_values.h"
#include "settings/color_tables.h"
#include "settings/settings.h"
#include "rt/rt.h"
#include "scan/dos_services.h"
#include "scan/entry_store.h"
#include "scan/qualified_files.h"

file_entry* file_list = nullptr;
file_entry* file_list_tail = nullptr;
int         file_count = 0;
file_entry* list_sentinel = nullptr;
file_entry** listed_order = nullptr;
size_t       listed_count = 0;

// By fdate_option: the last access, the creation, or for any other value the last write.
uint8_t listed_stamps(void) {
    switch (settings.fdate_option) {
    case DATE_LAST_ACCESS: return STAMP_LAST_ACCESS;
    case DATE_CREATION: return STAMP_CREATION;
    default: return STAMP_LAST_WRITE;
    }
}

namespace {

// A long name's extension counts only when it is this short (the dot and five more).
enum { LONG_EXT_LIMIT = 6 };

// The length byte of an entry costs no room: it fills the byte before the time field.
static_assert(offsetof(file_entry, name_bytes) + 1 == offsetof(file_entry, time));
static_assert(offsetof(file_entry, time) == 4);

// A new entry with room for a name of name_length bytes right behind it, so that an
// entry and its name take one piece of memory. Counted first, as the list is.
file_entry* new_entry(size_t name_length) {
    ++file_count;
    file_entry* entry = take_entry(name_length);
    if (name_length < NAME_BYTES_LIMIT) entry->name_bytes = static_cast<uint8_t>(name_length);
    return entry;
}

// The colours of the extensions met last, by a hash of the extension: a folder holds few
// extensions, each named by many files, and each would try the patterns of ext_colors one
// by one. Emptied as each reading starts, since the table and the settings may change
// between readings.
enum { COLOR_MEMO_SLOTS = 16 };
struct color_memo {
    char    ext[EXT_CAP];
    uint8_t attr;
    uint8_t used;
} color_memos[COLOR_MEMO_SLOTS];

void forget_colors() {
    for (color_memo& memo : color_memos) memo.used = 0;
}

// However the run ends, the list is given back: its first reading registers the exit
// handler, which clears the mark again as rt_exit lets go of it.
bool release_registered = false;

void release_at_exit() {
    release_registered = false;
    release_file_list();
}

// Each reading starts with the colour memo empty.
void start_reading() {
    forget_colors();
    if (release_registered) return;
    release_registered = true;
    rt_atexit(release_at_exit);
}

void color_entry(file_entry* entry) {
    unsigned hash = 0;
    for (const char* c = entry->ext; *c; ++c) hash = hash * 31 + static_cast<unsigned char>(*c);
    color_memo& memo = color_memos[hash % COLOR_MEMO_SLOTS];
    if (memo.used && rt_strcmp(memo.ext, entry->ext) == 0) {
        entry->name_color = memo.attr;
        return;
    }
    assign_color(entry);
    rt_memcpy(memo.ext, entry->ext, EXT_CAP);
    memo.attr = entry->name_color;
    memo.used = 1;
}

// Colours, marks and appends a filled entry.
void append_entry(file_entry* entry) {
    if (settings.color) color_entry(entry);
    entry->is_dir = static_cast<uint8_t>(entry->attr & ATTR_DIRECTORY);
    entry->next = nullptr;
    if (file_list) file_list_tail->next = entry;
    else file_list = entry;
    file_list_tail = entry;
}

// Whether list_mode keeps an entry with these attributes.
bool mode_keeps(uint8_t attr) {
    if (settings.list_mode == LIST_FILES_ONLY) return (attr & ATTR_DIRECTORY) == 0;
    return settings.list_mode == LIST_ALL;
}

void add_short_entry(const find_record& found) {
    size_t length = rt_strlen(found.name);
    file_entry* entry = new_entry(length);
    for (size_t i = 0; i <= length; ++i) {
        char c = found.name[i];
        entry->name[i] = settings.ucase ? c : static_cast<char>(rt_tolower(static_cast<unsigned char>(c)));
    }
    entry->attr = found.attr;
    entry->time = found.time;
    entry->date = found.date;
    entry->size = found.size;
    char* dot = rt_strrchr(entry->name, '.');
    size_t base_length = dot ? static_cast<size_t>(dot - entry->name) : length;
    if (base_length >= BASE_CAP) base_length = BASE_CAP - 1;
    rt_memcpy(entry->base, entry->name, base_length);
    entry->base[base_length] = 0;
    if (dot) rt_strlcpy(entry->ext, dot, EXT_CAP);
    append_entry(entry);
}


const dos_stamp& listed_stamp(const lfn_find_data& found) {
    switch (listed_stamps()) {
    case STAMP_LAST_ACCESS: return found.last_access;
    case STAMP_CREATION: return found.creation;
    default: return found.last_write;
    }
}

void add_long_entry(const lfn_find_data& found) {
    size_t length = rt_strlen(found.name);
    file_entry* entry = new_entry(length);
    rt_memcpy(entry->name, found.name, length + 1);
    entry->attr = static_cast<uint8_t>(found.attributes & 0xFF);
    const dos_stamp& stamp = listed_stamp(found);
    entry->time = stamp.time;
    entry->date = stamp.date;
    // The high half shifted in two steps: it falls out where file_size_t has 32 bits.
    entry->size = (static_cast<file_size_t>(found.size_high) << 16 << 16) | found.size_low;
    // The extension is looked for from the end: only its last few bytes can hold it.
    size_t from = length > LONG_EXT_LIMIT ? length - LONG_EXT_LIMIT : 0;
    for (size_t i = length; i-- > from;) {
        if (entry->name[i] != '.') continue;
        rt_strlcpy(entry->ext, entry->name + i, EXT_CAP);
        break;
    }
    append_entry(entry);
}

// Matches texts of given lengths: the wild_match rules on spans.
int match_spans(const char* a, size_t a_length, const char* b, size_t b_length) {
    for (size_t i = 0;; ++i) {
        bool a_ends = i == a_length, b_ends = i == b_length;
        if (a_ends && b_ends) return 1;
        if (a_ends || b_ends) return 0;
        if (a[i] == '*' || b[i] == '*') return 1;
        if (a[i] == '?' || b[i] == '?') continue;
        if (rt_tolower(static_cast<unsigned char>(a[i])) != rt_tolower(static_cast<unsigned char>(b[i]))) {
            return 0;
        }
    }
}

bool is_wildcard(char c) { return c == '*' || c == '?'; }

// Whether wild_match of the texts fails already on one of their first two characters:
// a pair of plain characters that differ before either text ends or shows a wildcard.
// It spares the whole comparison for nearly every pattern of the colour table.
bool differs_early(const char* a, const char* b) {
    for (int i = 0; i < 2; ++i) {
        if (!a[i] || !b[i] || is_wildcard(a[i]) || is_wildcard(b[i])) return false;
        if (rt_tolower(static_cast<unsigned char>(a[i])) != rt_tolower(static_cast<unsigned char>(b[i]))) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint8_t read_short_names(const char* spec) {
    start_reading();
    find_record found;
    if (short_find_first(spec, find_attr_mask, &found) != 0) return search_failure();
    do {
        if (!mode_keeps(found.attr)) continue;
        if (found.name[0] == '.') continue;
        add_short_entry(found);
    } while (short_find_next(&found) == 0);
    return search_failure();
}

// Whether the long-name reader lists an entry its search found.
bool long_entry_listed(const lfn_find_data& found) {
    uint8_t attr = static_cast<uint8_t>(found.attributes & 0xFF);
    if (attr & ATTR_VOLUME) return false;
    if (attr & ATTR_DIRECTORY) return settings.list_mode != LIST_FILES_ONLY && !is_dot_entry(found.name);
    return true;
}

// The long-name search's rule for its allowed attributes: hidden, system, directory and
// volume entries only where allowed has their bit.
bool long_search_allows(uint8_t attr, uint8_t allowed) {
    const uint8_t guarded = ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY | ATTR_VOLUME;
    return (attr & guarded & ~allowed) == 0;
}

// A specification of one file whose entry its qualification found is not looked up again.
// Only the stamp shown is asked of the search.
uint8_t read_long_names(const char* spec) {
    lfn_find_data found;
    start_reading();
    if (take_qualified_file(spec, &found)) {
        uint8_t attr = static_cast<uint8_t>(found.attributes & 0xFF);
        if (long_search_allows(attr, find_attr_mask) && long_entry_listed(found)) add_long_entry(found);
        return 0;
    }
    lfn_find_stamps(listed_stamps());
    uint16_t handle = lfn_find_first(spec, 0, find_attr_mask, &found);
    if (!handle) {
        lfn_find_stamps(STAMP_ALL);
        return search_failure();
    }
    do {
        if (long_entry_listed(found)) add_long_entry(found);
    } while (lfn_find_next(handle, &found) == 0);
    lfn_find_close(handle);
    lfn_find_stamps(STAMP_ALL);
    return search_failure();
}

void apply_exclusions(void) {
    for (unsigned i = 0; i < exclude_spec_count; ++i) {
        const char* excluded = exclude_specs[i];
        file_entry* previous = nullptr;
        file_entry* entry = file_list;
        while (entry) {
            file_entry* following = entry->next;
            if (wild_match(entry->ext, excluded)) {
                if (previous) previous->next = following;
                else file_list = following;
                if (file_list_tail == entry) file_list_tail = previous;
                drop_entry(entry);
                --file_count;
            } else {
                previous = entry;
            }
            entry = following;
        }
    }
}

void assign_color(file_entry* entry) {
    for (unsigned i = 0; i < ext_color_count; ++i) {
        if (differs_early(entry->ext, ext_colors[i].pattern)) continue;
        if (wild_match(entry->ext, ext_colors[i].pattern)) {
            entry->name_color = ext_colors[i].attr;
            return;
        }
    }
    entry->name_color = settings.colordefalt;
}

int wild_match(const char* a, const char* b) {
    return match_spans(a, rt_strlen(a), b, rt_strlen(b));
}

int wild_match_spans(const char* a, size_t a_length, const char* b, size_t b_length) {
    return match_spans(a, a_length, b, b_length);
}

void keep_listed_order(file_entry** order, size_t count) {
    forget_listed_order();
    listed_order = order;
    listed_count = count;
}

void forget_listed_order(void) {
    if (listed_order) rt_free(listed_order);
    listed_order = nullptr;
    listed_count = 0;
}

void release_file_list(void) {
    forget_listed_order();
    drop_all_entries(file_list);
    file_list = nullptr;
    file_list_tail = nullptr;
    file_count = 0;
}
