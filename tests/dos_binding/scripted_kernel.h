// A scripted DOS kernel beneath the DOS build's bindings: the INT 21h calls of
// src/scan/dos_services_dos.cpp answered on the host, so that the binding itself (its
// registers, its records, the memory it hands DOS) is tested, not only the core above
// it (which the unit tests run against the scripted DOS of tests/support).
//
// The binding hands DOS addresses through near_offset; here that gives a token for the
// host address, which the kernel turns back into the address when it reads or writes.
//
// Model, as DOS 7.10 under DOSBox-X answers (the emulator on which the long-name tests
// run): directories of entries with long and short names; 1Ah keeps the disk transfer
// area's address and 4Eh/4Fh write their result and search state there; the long-name
// searches 714Eh/714Fh write their find data at ES:DI and, like DOSBox-X, also the short
// result into the disk transfer area (the emulator runs them through its short-name
// search). A write into the disk transfer area while it lies in a stack frame is a
// fault: DOS keeps that address beyond the call that set it, so the binding must give
// it memory of its own that lives as long as the program.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

struct kernel_entry {
    std::string long_name;    // as stored
    std::string short_name;   // 8.3, upper case
    uint8_t attr;             // DOS attribute bits
    uint32_t size;
    uint16_t date;            // DOS packed date
    uint16_t time;            // DOS packed time
};

struct kernel_config {
    uint16_t version = 0x0A07;                 // 21/30 AX: 7.10
    bool long_names = true;                    // the 71xxh functions answer
    bool long_searches_write_dta = true;       // DOSBox-X: 714Eh/714Fh fill the DTA too
    bool ext_free_space_keeps_carry = false;   // DOS 5: 7303h leaves CF and AL = 00h
    // Directory "E:\\A" (no trailing backslash; a root is "E:") to its entries in
    // search order, "." and ".." included where wanted.
    std::map<std::string, std::vector<kernel_entry>> directories;
    // Directories whose searches DOS refuses, with the error code it returns (a network
    // drive's access denied, a drive not ready after Fail at the critical-error prompt).
    std::map<std::string, uint16_t> refused_directories;
    // Directories whose reading DOS gives up before the entry of that index, with the
    // error code of the find next (a floppy taken out meanwhile, answered Fail: 83).
    std::map<std::string, std::pair<size_t, uint16_t>> broken_directories;
    // The longest folder the short-name searches take, in characters after "E:\\" (DOS:
    // 63, the room of 21/47 less its NUL); a deeper one is "path not found", there or not.
    size_t short_folder_limit = 63;
};

void scripted_kernel_reset(const kernel_config& config);
// What went wrong so far, one text per fault (empty when the binding kept the rules).
const std::vector<std::string>& scripted_kernel_faults();
// A copy of text in memory beyond the data segment's 64 KB (a heap record in flat real
// mode): DOS must be given a copy of it that lies within.
char* scripted_kernel_far_text(const std::string& text);
// Long-name searches open at the moment.
int scripted_kernel_open_searches();
