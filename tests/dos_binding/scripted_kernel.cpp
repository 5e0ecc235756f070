// The scripted DOS kernel of scripted_kernel.h, and the DOS call layer of rt/dos_call.h
// that the binding under test calls into.
#include "dos_binding/scripted_kernel.h"

#include <pthread.h>

#include <array>
#include <cstring>

#include "rt/dos_call.h"

namespace {

// dos_regs_for loads this into DS and ES, and resolve compares against it, so a call that passes
// an address under another segment leaves a fault.
enum : uint16_t { DATA_SEGMENT = 0x1234 };   // the program's data segment, as DS and ES

// Offsets of the records DOS writes (the binding reads them through its own names).
enum {
    // The search state has the 15h bytes before DTA_ATTR, of which this kernel uses five.
    // DTA_BYTES is 1Eh + 13: a name of 12 characters and its NUL.
    DTA_STATE = 0x00, DTA_ATTR = 0x15, DTA_TIME = 0x16, DTA_DATE = 0x18, DTA_SIZE = 0x1A,
    DTA_NAME = 0x1E, DTA_BYTES = 0x2B,
    FIND_ATTR = 0x00, FIND_CREATION = 0x04, FIND_ACCESS = 0x0C, FIND_WRITE = 0x14,
    FIND_SIZE_HIGH = 0x1C, FIND_SIZE_LOW = 0x20, FIND_NAME = 0x2C, FIND_SHORT = 0x130,
    FIND_BYTES = 0x13E,
    EXT_SIZE = 0x00, EXT_SECTORS = 0x04, EXT_BYTES_PER_SECTOR = 0x08, EXT_AVAILABLE = 0x1C,
    EXT_TOTAL = 0x20,
};

enum : uint16_t {
    ERROR_INVALID_FUNCTION = 0x01, ERROR_NO_MORE_FILES = 0x12, ERROR_PATH_NOT_FOUND = 0x03,
    ERROR_INVALID_HANDLE = 0x06, LFN_UNSUPPORTED = 0x7100,
};

enum : uint8_t { ATTR_VOLUME = 0x08, ATTR_HIDDEN_SYSTEM_DIR = 0x16 };

// A long-name search lives in the kernel under its handle, whereas a short one lives in the disk
// transfer area. `next` is the index of the first entry not yet examined.
struct open_search {
    std::string directory;
    std::string pattern;
    size_t next;
    uint8_t allowed;
    uint8_t required;
};

kernel_config config;
std::vector<std::string> faults;
// The strings are directory and pattern together, such as "E:\A\*.*", because the five state bytes
// of a short search have no room for the text.
std::vector<std::string> directory_names;   // index of a directory in the search state
uint8_t* dta = nullptr;                      // where 1Ah pointed, a host address
std::map<uint16_t, open_search> searches;
uint16_t next_handle = 1;

// One slot for every 16-bit offset. Slot 0 is never handed out and stays null.
std::array<void*, 0x10000> tokens{};         // near_offset tokens and their addresses
uint16_t next_token = 1;

// Empty means that no far text exists, which resolve and dos_reaches test before they compare
// addresses.
std::vector<uint8_t> far_memory;            // memory beyond the data segment's 64 KB

// A broken rule is noted and the address returned all the same, so the call goes on and the test
// reports the fault at its end.
uint8_t* resolve(uint16_t segment, uint16_t offset) {
    if (segment != DATA_SEGMENT) faults.push_back("an address outside the program's data");
    auto at = static_cast<uint8_t*>(tokens[offset]);
    if (!far_memory.empty() && at >= far_memory.data() && at < far_memory.data() + far_memory.size()) {
        faults.push_back("DOS given an address beyond the data segment's 64 KB");
    }
    return at;
}

// Tests against the whole stack of the calling thread, not just the live frames, so a buffer in a
// function that has already returned is still recognised.
bool on_stack(const void* p) {
    pthread_attr_t attr;
    void* base = nullptr;
    size_t size = 0;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    const char* at = static_cast<const char*>(p);
    return at >= static_cast<const char*>(base) && at < static_cast<const char*>(base) + size;
}

// Written byte by byte, low byte first, so the records have the DOS layout at odd offsets and on
// any host.
void put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, static_cast<uint16_t>(v));
    put16(p + 2, static_cast<uint16_t>(v >> 16));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The error code with which DOS refuses to search the directory, 0 for none.
uint16_t refusal(const std::string& name) {
    // A plain map lookup would be case-sensitive, hence the walk. The callers ask this before they
    // look the directory up, so a refused one needs no entry in `directories`.
    for (const auto& [key, error] : config.refused_directories) {
        if (upper(key) == upper(name)) return error;
    }
    return 0;
}

// The error with which DOS gives up reading the directory before entry `at`, 0 for none.
uint16_t break_before(const std::string& name, size_t at) {
    for (const auto& [key, broken] : config.broken_directories) {
        // `at` is the index of the next match, or the entry count at the end. With {3, 53h},
        // entries 0, 1 and 2 are returned and the request that arrives at 3 fails.
        if (upper(key) == upper(name) && at >= broken.first) return broken.second;
    }
    return 0;
}

const std::vector<kernel_entry>* directory(const std::string& name) {
    for (const auto& [key, entries] : config.directories) {
        if (upper(key) == upper(name)) return &entries;
    }
    return nullptr;
}

// "E:\A\*.*" into the directory "E:\A" and the pattern "*.*".
void split_search(const std::string& path, std::string* dir, std::string* pattern) {
    // "E:\*.*" gives "E:" and "*.*", which is why a root is stored without its backslash.
    size_t cut = path.rfind('\\');
    *dir = cut == std::string::npos ? path : path.substr(0, cut);
    *pattern = cut == std::string::npos ? "*.*" : path.substr(cut + 1);
}

bool name_matches(const std::string& pattern, const kernel_entry& entry, bool long_search) {
    // These are the two wildcards the model knows. Any other pattern is compared as a whole name,
    // so "NOTHERE.*" does not expand.
    if (pattern == "*.*" || pattern == "*") return true;
    return upper(pattern) == upper(long_search ? entry.long_name : entry.short_name) ||
           upper(pattern) == upper(entry.short_name);
}

// Short searches: normal entries always, hidden, system and directories when the mask
// has them, the volume label alone when the mask is 08h.
bool short_mask_keeps(uint8_t mask, uint8_t attr) {
    if (mask == ATTR_VOLUME) return (attr & ATTR_VOLUME) != 0;
    if (attr & ATTR_VOLUME) return false;
    // Read-only and archive bits never exclude an entry. With mask 10h a directory (10h) leaves 0
    // and is kept; a hidden file (02h) leaves 02h and is dropped.
    return (attr & ATTR_HIDDEN_SYSTEM_DIR & ~mask) == 0;
}

// Names are appended and never moved until a reset, so an index saved in a search record stays
// valid while other searches start.
uint16_t directory_index(const std::string& name) {
    for (size_t i = 0; i < directory_names.size(); ++i) {
        if (directory_names[i] == name) return static_cast<uint16_t>(i);
    }
    directory_names.push_back(name);
    return static_cast<uint16_t>(directory_names.size() - 1);
}

// The short result and the search state, where DOS keeps them: the disk transfer area.
void write_dta(const kernel_entry& entry, uint16_t dir, uint16_t next, uint8_t mask, const char* call) {
    if (!dta) {
        faults.push_back(std::string(call) + " wrote the DTA before any 1Ah");
        return;
    }
    if (on_stack(dta)) faults.push_back(std::string(call) + " wrote a DTA that lies in a stack frame");
    // Everything find_next needs goes into the record: directory index, next entry, mask. A caller
    // can therefore keep a copy and resume from it after the area was used for something else.
    put16(dta + DTA_STATE, dir);
    put16(dta + DTA_STATE + 2, next);
    dta[DTA_STATE + 4] = mask;
    dta[DTA_ATTR] = entry.attr;
    put16(dta + DTA_TIME, entry.time);
    put16(dta + DTA_DATE, entry.date);
    put32(dta + DTA_SIZE, entry.size);
    std::memset(dta + DTA_NAME, 0, DTA_BYTES - DTA_NAME);
    std::memcpy(dta + DTA_NAME, entry.short_name.data(), std::min<size_t>(entry.short_name.size(), 12));
}

// The next entry from `from` on that the search keeps, or the end.
size_t next_match(const std::vector<kernel_entry>& entries, size_t from, const std::string& pattern,
                  bool long_search, uint8_t allowed, uint8_t required) {
    for (size_t i = from; i < entries.size(); ++i) {
        const kernel_entry& e = entries[i];
        if (!name_matches(pattern, e, long_search)) continue;
        // In a long search `allowed` lists the bits an entry may have and `required` those it must
        // have: allowed FFh with required 10h returns just the directories.
        bool kept = long_search ? (e.attr & ~allowed) == 0 && (e.attr & required) == required
                                : short_mask_keeps(allowed, e.attr);
        if (kept) return i;
    }
    return entries.size();
}

// dispatch clears the flags before it calls a handler, so this carry is what tells the caller of a
// failure; AX then holds the error in place of a result.
void fail(dos_regs& regs, uint16_t error) {
    regs.ax = error;
    regs.flags |= FLAG_CARRY;
}

void find_first(dos_regs& regs) {
    std::string dir, pattern;
    split_search(reinterpret_cast<const char*>(resolve(regs.ds, regs.dx)), &dir, &pattern);
    if (uint16_t error = refusal(dir)) return fail(regs, error);
    // The 3 stands for "E:\". Seven levels of "\LEVEL001" make 2 + 63 = 65 characters, within 66;
    // eight make 74 and fail, even though the directory exists.
    if (dir.size() > 3 + config.short_folder_limit) return fail(regs, ERROR_PATH_NOT_FOUND);
    const auto* entries = directory(dir);
    if (!entries) return fail(regs, ERROR_PATH_NOT_FOUND);
    uint8_t mask = static_cast<uint8_t>(regs.cx);
    size_t at = next_match(*entries, 0, pattern, false, mask, 0);
    if (at == entries->size()) return fail(regs, ERROR_NO_MORE_FILES);
    write_dta((*entries)[at], directory_index(dir + "\\" + pattern), static_cast<uint16_t>(at + 1),
              mask, "4Eh");
}

void find_next(dos_regs& regs) {
    if (!dta) return fail(regs, ERROR_NO_MORE_FILES);
    if (on_stack(dta)) faults.push_back("4Fh read a DTA that lies in a stack frame");
    uint16_t dir = get16(dta + DTA_STATE);
    uint16_t from = get16(dta + DTA_STATE + 2);
    uint8_t mask = dta[DTA_STATE + 4];
    // Rejects a record whose index names no search started since the last reset.
    if (dir >= directory_names.size()) return fail(regs, ERROR_NO_MORE_FILES);
    std::string where, pattern;
    split_search(directory_names[dir], &where, &pattern);
    // Not null: find_first registers a name after it has found the directory, and a reset replaces
    // the directories and clears the names together.
    const auto* entries = directory(where);
    size_t at = next_match(*entries, from, pattern, false, mask, 0);
    // Must come before the test for the end, or a break placed at the entry count would look like
    // a normal end.
    if (uint16_t error = break_before(where, at)) return fail(regs, error);
    if (at == entries->size()) return fail(regs, ERROR_NO_MORE_FILES);
    write_dta((*entries)[at], dir, static_cast<uint16_t>(at + 1), mask, "4Fh");
}

void write_find_data(dos_regs& regs, const kernel_entry& entry) {
    uint8_t* data = resolve(regs.es, regs.di);
    std::memset(data, 0, FIND_BYTES);
    put32(data + FIND_ATTR, entry.attr);
    for (int stamp : {FIND_CREATION, FIND_ACCESS, FIND_WRITE}) {
        put16(data + stamp, entry.time);
        put16(data + stamp + 2, entry.date);
    }
    put32(data + FIND_SIZE_HIGH, 0);
    put32(data + FIND_SIZE_LOW, entry.size);
    // The long name has 260 bytes (130h - 2Ch) and the short one 14. Copying one less keeps the
    // NUL left by the memset.
    std::memcpy(data + FIND_NAME, entry.long_name.c_str(), std::min<size_t>(entry.long_name.size(), 259));
    std::memcpy(data + FIND_SHORT, entry.short_name.c_str(), std::min<size_t>(entry.short_name.size(), 13));
}

// One long-name result: the find data, and under DOSBox-X the short result in the DTA.
void long_result(dos_regs& regs, const open_search& search, size_t at, const char* call) {
    const kernel_entry& entry = directory(search.directory)->at(at);
    write_find_data(regs, entry);
    // The zeros overwrite the state of a short search in the area, so one that resumes without
    // putting its own record back would not continue where it stopped.
    if (config.long_searches_write_dta) write_dta(entry, 0, 0, search.allowed, call);
}

void lfn_find_first(dos_regs& regs) {
    if (regs.si != 1) faults.push_back("714Eh without DOS date and time (SI = 1)");
    open_search search{};
    split_search(reinterpret_cast<const char*>(resolve(regs.ds, regs.dx)), &search.directory,
                 &search.pattern);
    search.allowed = static_cast<uint8_t>(regs.cx);
    search.required = static_cast<uint8_t>(regs.cx >> 8);
    // The short-name depth limit is not applied here: long searches take deeper folders.
    if (uint16_t error = refusal(search.directory)) return fail(regs, error);
    const auto* entries = directory(search.directory);
    if (!entries) return fail(regs, ERROR_PATH_NOT_FOUND);
    size_t at = next_match(*entries, 0, search.pattern, true, search.allowed, search.required);
    if (at == entries->size()) return fail(regs, ERROR_NO_MORE_FILES);
    search.next = at + 1;
    long_result(regs, search, at, "714Eh");
    // Handles start at 1 after a reset, so a first search is not mistaken for the 0 that stands
    // for failure.
    regs.ax = next_handle++;
    searches[regs.ax] = search;
}

void lfn_find_next(dos_regs& regs) {
    auto found = searches.find(regs.bx);
    if (found == searches.end()) return fail(regs, ERROR_INVALID_HANDLE);
    // A reference, so that the new position is kept in the map for the next call.
    open_search& search = found->second;
    const auto* entries = directory(search.directory);
    size_t at = next_match(*entries, search.next, search.pattern, true, search.allowed, search.required);
    if (uint16_t error = break_before(search.directory, at)) return fail(regs, error);
    // The search stays in the map after its last entry; until 71A1h closes it, it counts as open.
    if (at == entries->size()) return fail(regs, ERROR_NO_MORE_FILES);
    search.next = at + 1;
    long_result(regs, search, at, "714Fh");
}

void lfn_find_close(dos_regs& regs) {
    // erase returns 0 for an unknown handle, so closing a search twice fails the second time.
    if (!searches.erase(regs.bx)) fail(regs, ERROR_INVALID_HANDLE);
}

void volume_info(dos_regs& regs) {
    uint8_t* name = resolve(regs.es, regs.di);
    if (regs.cx >= 4) std::memcpy(name, "FAT", 4);
    regs.bx = 0x4006;   // long names, case kept
    regs.cx = 255;
    regs.dx = 260;
    regs.ax = 0;
}

void ext_free_space(dos_regs& regs) {
    if (config.ext_free_space_keeps_carry) {
        regs.ax &= 0xFF00;   // AL = 00h, the flags as they came
        return;
    }
    uint8_t* record = resolve(regs.es, regs.di);
    std::memset(record, 0, regs.cx);
    put16(record + EXT_SIZE, 0x2C);
    // 64 sectors of 512 bytes make a cluster of 32768 bytes, so 62500 free units are 2,048,000,000
    // bytes.
    put32(record + EXT_SECTORS, 64);
    put32(record + EXT_BYTES_PER_SECTOR, 512);
    put32(record + EXT_AVAILABLE, 62500);
    put32(record + EXT_TOTAL, 125000);
    // Needed because dispatch put the caller's carry back for this function; without it a carry
    // set beforehand would turn success into failure.
    regs.flags &= static_cast<uint16_t>(~FLAG_CARRY);
}

void dispatch(dos_regs& regs) {
    uint8_t ah = static_cast<uint8_t>(regs.ax >> 8);
    bool long_function = ah == 0x71;
    if (long_function && !config.long_names) return fail(regs, LFN_UNSUPPORTED);
    uint16_t carry_in = regs.flags & FLAG_CARRY;
    regs.flags = 0;
    // Functions 71h and 73h are told apart by all of AX, the others by AH alone, so their AL does
    // not matter.
    switch (long_function || ah == 0x73 ? regs.ax : ah) {
    case 0x1A: dta = resolve(regs.ds, regs.dx); break;     // set disk transfer area
    case 0x30: regs.ax = config.version; break;            // DOS version
    case 0x4E: find_first(regs); break;                    // find first
    case 0x4F: find_next(regs); break;                     // find next
    case 0x714E: lfn_find_first(regs); break;              // long-name find first
    case 0x714F: lfn_find_next(regs); break;               // long-name find next
    case 0x71A0: volume_info(regs); break;                 // volume information
    case 0x71A1: lfn_find_close(regs); break;              // long-name find close
    case 0x7303:                                           // extended free space
        regs.flags = carry_in;
        ext_free_space(regs);
        break;
    default:
        faults.push_back("a call the kernel does not know: AX " + std::to_string(regs.ax));
        fail(regs, ERROR_INVALID_FUNCTION);
    }
}

}  // namespace

// The area's address is forgotten too, so 1Ah has to come again before the next search. Tokens are
// kept, and an earlier far text is no longer valid.
void scripted_kernel_reset(const kernel_config& c) {
    config = c;
    faults.clear();
    far_memory.clear();
    directory_names.clear();
    dta = nullptr;
    searches.clear();
    next_handle = 1;
}

const std::vector<std::string>& scripted_kernel_faults() { return faults; }

// There is one far buffer, so a second call ends the life of the first text. The pointer is taken
// after push_back, which may move the memory.
char* scripted_kernel_far_text(const std::string& text) {
    far_memory.assign(text.begin(), text.end());
    far_memory.push_back(0);
    return reinterpret_cast<char*>(far_memory.data());
}

int scripted_kernel_open_searches() { return static_cast<int>(searches.size()); }

// ---- the DOS call layer of rt/dos_call.h, over the kernel ----

uint16_t near_offset(const void* p) {
    uint16_t token = next_token;
    // Skips 0 on wrapping. After 65535 calls the oldest tokens are reused and then mean new
    // addresses.
    next_token = static_cast<uint16_t>(next_token == 0xFFFF ? 1 : next_token + 1);
    tokens[token] = const_cast<void*>(p);
    return token;
}

bool dos_reaches(const void* p, size_t n) {
    const uint8_t* at = static_cast<const uint8_t*>(p);
    // True unless the n bytes overlap the far text; all other host memory counts as within the
    // data segment.
    return far_memory.empty() || at + n <= far_memory.data() || at >= far_memory.data() + far_memory.size();
}

uint16_t data_segment(void) { return DATA_SEGMENT; }

dos_regs dos_regs_for(uint16_t ax) {
    dos_regs regs{};
    regs.ax = ax;
    regs.ds = DATA_SEGMENT;
    regs.es = DATA_SEGMENT;
    return regs;
}

// The registers are changed in place; true means the carry came back clear.
bool dos_call(dos_regs& regs) {
    dispatch(regs);
    return (regs.flags & FLAG_CARRY) == 0;
}
