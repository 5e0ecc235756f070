// PROBE.EXE: the DOS bindings under DOSBox, call by call, without the rest of the
// program. Each line names a call and what it answered; run-dosbox-tests compares them
// with what DOSBox is known to answer.
#include "drives/dos_internals.h"
#include "rt/dos_call.h"
#include "rt/memory_dos.h"
#include "rt/rt.h"
#include "scan/dos_services.h"

namespace {

// Shared by the reports below: each rt_format overwrites the text before it, so say has to follow
// before the next one.
char line[300];

void say(const char* text) { rt_out(text); }

void show_full_path(const char* path) {
    char dest[PATH_CAP];
    int result = full_path(path, dest);
    // Any result but 0 is a failure, and then an empty string is printed in place of dest.
    rt_format(line, sizeof line, "full_path %s = %d %s\n", path, result, result ? "" : dest);
    say(line);
}

// The first match of a search, and whether find next then ends it.
void show_find(const char* path, uint8_t mask) {
    find_record record;
    int result = short_find_first(path, mask, &record);
    rt_format(line, sizeof line, "find %s %X = %d", path, static_cast<unsigned>(mask), result);
    say(line);
    // The record is read only after a match; the line break below ends the report either way.
    if (result == 0) {
        rt_format(line, sizeof line, " %s/%X/%lu %04X %04X", record.name, static_cast<unsigned>(record.attr),
                  static_cast<unsigned long>(record.size), static_cast<unsigned>(record.date),
                  static_cast<unsigned>(record.time));
        say(line);
    }
    say("\n");
}

// A block of the heap beyond the data segment: written through its flat address, read
// back through a real-mode segment where that reaches (below 1 MB).
bool keeps_bytes(uint8_t* block, size_t n, bool through_segment) {
    // The whole block is written before anything is read back, so a later write that lands on an
    // earlier byte can show. The values wrap at 256: bytes 0, 1 and 37 hold 3, 10 and 6.
    for (size_t i = 0; i < n; ++i) block[i] = static_cast<uint8_t>(i * 7 + 3);
    uintptr_t at = reinterpret_cast<uintptr_t>(block);
    for (size_t i = 0; i < n; i += 997) {
        uint8_t seen = block[i];
        if (through_segment) {
            uintptr_t byte = at + i;
            // Flat addresses count from the start of the data segment, so its paragraph is added.
            // For byte 0x12345 the segment is data_segment() + 0x1234 and the offset 5.
            seen = far_peek(static_cast<uint16_t>(data_segment() + (byte >> 4)), static_cast<uint16_t>(byte & 15));
        }
        if (seen != static_cast<uint8_t>(i * 7 + 3)) return false;
    }
    return true;
}

// The memory beyond the data segment (memory_dos.cpp): what the start-up found, flat real
// mode with the limit read back from its descriptor, and heap blocks in conventional
// memory after the program and in extended memory that keep their bytes.
void show_memory() {
    memory_start();
    const memory_report& m = memory_state;
    rt_format(line, sizeof line, "memory virtual_8086 = %d\nmemory flat = %d %lX\nmemory spans = %u\n",
              m.probe.virtual_8086, m.layout.flat, static_cast<unsigned long>(m.limit_read_back),
              m.layout.span_count);
    say(line);
    int conventional = 0, extended = 0;
    // The blocks are kept, so each round gets a different one. 40 rounds take at most 2240 KB; the
    // loop ends early once an extended block has passed or the heap refuses.
    for (int i = 0; i < 40 && !extended; ++i) {
        auto block = static_cast<uint8_t*>(rt_alloc(0xE000));
        if (!block) break;
        uintptr_t at = reinterpret_cast<uintptr_t>(block);
        // The second span is tested first, because its addresses may lie above 0x10000 too. Blocks
        // below 0x10000 are still in the data segment and prove nothing here, so they are passed
        // over.
        if (m.layout.span_count > 1 && at >= m.layout.spans[1].start) extended = keeps_bytes(block, 0xE000, false);
        else if (at >= 0x10000 && !conventional) conventional = keeps_bytes(block, 0xE000, true);
    }
    rt_format(line, sizeof line, "memory conventional block = %d\nmemory extended block = %d\n", conventional,
              extended);
    say(line);
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    os_version = dos_version();
    // current_drive counts from 1: 3 prints as C.
    rt_format(line, sizeof line, "version %04X\ncurrent %c\n", static_cast<unsigned>(os_version),
              'A' + current_drive() - 1);
    say(line);

    show_full_path("D:\\SUBDIR\\..\\X\\.\\Y.TXT");
    show_full_path("D:");
    show_full_path("d:/subdir/");
    show_full_path("..\\..\\A.B");
    show_full_path("Q:\\X");
    // Mask 08h asks for the volume label; 10h below lets directories match besides ordinary files.
    show_find("D:\\*.*", 0x08);
    show_find("D:\\ALPHA.TXT", 0x10);
    show_find("D:\\SUBDIR", 0x10);
    show_find("D:\\NOTHERE.*", 0x10);
    find_record record;
    int matches = 0;
    // Any nonzero result ends the count, an error as well as the end of the matches. Names that
    // begin with a dot, such as . and .., are left out.
    for (int r = short_find_first("D:\\*.*", 0x10, &record); r == 0; r = short_find_next(&record)) {
        if (record.name[0] != '.') ++matches;
    }
    rt_format(line, sizeof line, "find D:\\*.* 10 matches %d\n", matches);
    say(line);

    disk_free_record space;
    // Drives count from 1 here, so 4 is D and 17 is Q.
    int result = disk_free(4, &space);
    rt_format(line, sizeof line, "disk_free D = %d %u %u %u %u\n", result,
              static_cast<unsigned>(space.sectors_per_cluster), static_cast<unsigned>(space.bytes_per_sector),
              static_cast<unsigned>(space.total_clusters), static_cast<unsigned>(space.available_clusters));
    say(line);
    rt_format(line, sizeof line, "disk_free Q = %d\n", disk_free(17, &space));
    say(line);

    lfn_find_data found;
    char fs_name[FS_NAME_CAP];
    char dest[PATH_CAP];
    ext_free_space_record ext;
    rt_format(line, sizeof line, "lfn_find_first = %u\nlfn_volume_info = %d\nlfn_full_path = %d\n",
              static_cast<unsigned>(lfn_find_first("D:\\*.*", 0, 0xFF, &found)),
              lfn_volume_info("D:\\", fs_name), lfn_full_path("D:\\", dest) != 0);
    say(line);
    rt_format(line, sizeof line, "ext_free_space = %d\n", ext_free_space("D:\\", &ext));
    say(line);

    cds_record entry;
    result = cds_entry(0, &entry);
    // After a failure the entry is not read: an empty path and 0000 are printed.
    rt_format(line, sizeof line, "cds A = %d %s %04X\n", result, result ? "" : entry.path,
              static_cast<unsigned>(result ? 0 : entry.attributes));
    say(line);

    uint16_t cd = cd_extension_version();
    rt_format(line, sizeof line, "cd version %04X\n", static_cast<unsigned>(cd));
    say(line);
    uint8_t list[DRIVE_LETTER_COUNT];
    // An entry that cd_drive_list leaves alone prints as 255 and can't be taken for drive 0.
    rt_memset(list, 0xFF, sizeof list);
    cd_drive_list(list);
    rt_format(line, sizeof line, "cd drives %u %u\n", static_cast<unsigned>(list[0]), static_cast<unsigned>(list[1]));
    say(line);

    char subst[PATH_CAP];
    rt_format(line, sizeof line, "query_subst = %d\n", query_subst(4, subst, sizeof subst) != 0);
    say(line);
    char sector[512];
    // Drives count from 0 here: 2 is C, 16 is Q. The last call offers 16 bytes, less than one
    // 512-byte sector.
    rt_format(line, sizeof line, "probe C = %d\nprobe Q = %d\nprobe small = %d\n",
              absolute_read_probe(2, sector, sizeof sector), absolute_read_probe(16, sector, sizeof sector),
              absolute_read_probe(2, sector, 16));
    say(line);

    void* blocks[8];
    for (int i = 0; i < 8; ++i) blocks[i] = rt_alloc(static_cast<size_t>(10 + i * 100));
    // Frees every second block, so the gaps lie between blocks still in use. The request for 10
    // bytes prints 1 if it gets the first gap again.
    for (int i = 0; i < 8; i += 2) rt_free(blocks[i]);
    void* again = rt_alloc(10);
    rt_format(line, sizeof line, "heap reuse = %d\n", again == blocks[0]);
    say(line);
    for (int i = 1; i < 8; i += 2) rt_free(blocks[i]);
    rt_free(again);
    // The largest of the eight blocks had 710 bytes, so 40000 can start at their place only if the
    // freed pieces were joined into one.
    void* first = rt_alloc(40000);
    rt_format(line, sizeof line, "heap whole = %d\n", static_cast<char*>(first) == static_cast<char*>(blocks[0]) + 2);
    say(line);
    // With 40000 bytes in use, 30000 more make 70000, beyond the 65536 of one segment; 1 means
    // refused.
    rt_format(line, sizeof line, "heap too big = %d\n", rt_alloc(30000) == nullptr);
    say(line);
    rt_free(first);
    rt_format(line, sizeof line, "heap back = %d\n", rt_alloc(10) == blocks[0]);
    say(line);
    // Comes after the heap checks, which depend on where blocks land: show_memory doesn't free the
    // blocks it takes.
    show_memory();
    rt_exit(0);
}
