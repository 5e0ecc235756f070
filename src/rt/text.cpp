// String and memory functions of the run-time surface, shared by both builds.
#include "rt/rt.h"

void* rt_memcpy(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    while (n--) *d++ = *s++;
    return dst;
}

void* rt_memmove(void* dst, const void* src, size_t n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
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
    while (*p && *p == *q) { ++p; ++q; }
    if (*p == *q) return 0;
    return *p < *q ? -1 : 1;
}

int rt_strncmp(const char* a, const char* b, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (; n; --n, ++p, ++q) {
        if (*p != *q) return *p < *q ? -1 : 1;
        if (!*p) return 0;
    }
    return 0;
}

char* rt_strchr(const char* s, int c) {
    const char ch = static_cast<char>(c);
    for (;; ++s) {
        if (*s == ch) return const_cast<char*>(s);
        if (!*s) return nullptr;
    }
}

char* rt_strrchr(const char* s, int c) {
    const char ch = static_cast<char>(c);
    const char* found = nullptr;
    for (;; ++s) {
        if (*s == ch) found = s;
        if (!*s) return const_cast<char*>(found);
    }
}

size_t rt_strlcpy(char* dst, const char* src, size_t cap) {
    size_t n = rt_strlen(src);
    if (cap) {
        size_t k = n < cap - 1 ? n : cap - 1;
        rt_memcpy(dst, src, k);
        dst[k] = 0;
    }
    return n;
}

size_t rt_strlcat(char* dst, const char* src, size_t cap) {
    size_t used = 0;
    while (used < cap && dst[used]) ++used;
    if (used == cap) return cap + rt_strlen(src);
    return used + rt_strlcpy(dst + used, src, cap - used);
}

int rt_tolower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }
int rt_toupper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

static int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static int detect_base(const char*& p, int base) {
    bool hex_prefix = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16;
    if ((base == 0 || base == 16) && hex_prefix) {
        p += 2;
        return 16;
    }
    if (base == 0) return p[0] == '0' ? 8 : 10;
    return base;
}

unsigned long rt_strtoul(const char* s, const char** end, int base) {
    const char* p = s;
    while (is_space(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    base = detect_base(p, base);
    const unsigned long limit = ~0UL;
    unsigned long value = 0;
    bool overflow = false, any = false;
    for (; digit_value(*p) < base; ++p) {
        unsigned long d = static_cast<unsigned long>(digit_value(*p));
        unsigned long b = static_cast<unsigned long>(base);
        if (value > (limit - d) / b) overflow = true;
        value = value * b + d;
        any = true;
    }
    if (end) *end = any ? p : s;
    if (overflow) return limit;
    return negative ? 0UL - value : value;
}
