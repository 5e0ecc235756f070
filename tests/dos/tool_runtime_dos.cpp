// What the DOSBox test tools (SCRDUMP, VIDPROBE, KEYS) need besides the program's start-up
// code and interrupt caller: GCC may emit calls to memset and memcpy, the start-up walks a
// table that may name __cxa_pure_virtual, and the tools have no heap: a request for one
// (the console's held screen) is refused, so their screens are never held.
#include <stddef.h>
#include <stdint.h>

#include "rt/rt.h"

void* rt_alloc(size_t) { return nullptr; }
void rt_free(void*) {}

extern "C" void* memset(void* dst, int value, size_t n) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(value);
    return dst;
}

extern "C" void* memcpy(void* dst, const void* src, size_t n) {
    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
    return dst;
}

extern "C" void __cxa_pure_virtual() {}
