// The memory and basic string functions of the run-time surface on DOS: plain loops, as
// the build has no C library. GCC may call memcpy and memset itself; they are defined by
// the DOS run-time.
#include "rt/rt.h"

// Copies upwards, so a dst that overlaps src from above would read bytes already overwritten;
// rt_memmove handles that case.
void* rt_memcpy(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    while (n--) *d++ = *s++;
    return dst;
}

void* rt_memmove(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    // The direction keeps overlapping bytes from being overwritten before they are read: upwards
    // when dst lies below src, otherwise from the last byte down. n is already decremented in the
    // body, so d[n] starts at the last byte.
    if (d < s) {
        while (n--) *d++ = *s++;
    } else {
        while (n--) d[n] = s[n];
    }
    return dst;
}

void* rt_memset(void* dst, int value, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    while (n--) *d++ = static_cast<unsigned char>(value);
    return dst;
}

int rt_memcmp(const void* a, const void* b, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (; n; --n, ++p, ++q) {
        if (*p != *q) return *p < *q ? -1 : 1;
    }
    return 0;
}

size_t rt_strlen(const char* s) {
    const char* p = s;
    while (*p) ++p;
    return static_cast<size_t>(p - s);
}

int rt_strcmp(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // Stops at the first difference or at the end of a; when both texts end together, the bytes
    // are equal zeros.
    while (*p && *p == *q) { ++p; ++q; }
    if (*p == *q) return 0;
    return *p < *q ? -1 : 1;
}

char* rt_strchr(const char* s, int c) {
    const char ch = static_cast<char>(c);
    for (;; ++s) {
        // Tested before the terminator, so searching for 0 finds the end of the text instead of
        // giving null.
        if (*s == ch) return const_cast<char*>(s);
        if (!*s) return nullptr;
    }
}

char* rt_strrchr(const char* s, int c) {
    const char ch = static_cast<char>(c);
    const char* found = nullptr;
    for (;; ++s) {
        // Each match replaces the one before; the terminator is tested too, so 0 finds the end.
        if (*s == ch) found = s;
        if (!*s) return const_cast<char*>(found);
    }
}

