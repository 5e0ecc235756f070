// String functions of the run-time surface shared by both builds. The memory and the
// basic string functions are bound by the build: the host's C library (text_host.cpp),
// the DOS build's own loops (text_dos.cpp).
#include "rt/rt.h"

// Bytes are compared as unsigned, so 0x80 and above sort after ASCII.
int rt_strncmp(const char* a, const char* b, size_t n) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    for (; n; --n, ++p, ++q) {
        if (*p != *q) return *p < *q ? -1 : 1;
        if (!*p) return 0;
    }
    return 0;
}

// Equal bytes need no folding, so only a difference is folded, to tell a case difference
// from a real one.
int rt_compare_folded_spans(const char* a, size_t a_length, const char* b, size_t b_length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    size_t shorter = a_length < b_length ? a_length : b_length;
    for (size_t i = 0; i < shorter; ++i) {
        int ca = p[i], cb = q[i];
        if (ca == cb) {
            // A zero byte shared by both spans ends them as equal, even when their lengths differ.
            if (ca == 0) return 0;
            continue;
        }
        ca = rt_tolower(ca);
        cb = rt_tolower(cb);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // One span is the start of the other here, and the shorter sorts first.
    if (a_length == b_length) return 0;
    return a_length < b_length ? -1 : 1;
}

// Returns the full length of src, so a result of cap or more means the copy was cut. With cap 0
// nothing is written.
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
    // Without a terminator within cap, dst is left untouched.
    if (used == cap) return cap + rt_strlen(src);
    return used + rt_strlcpy(dst + used, src, cap - used);
}


static int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is above every base up to 36, so any other character, the terminator included, ends the
    // number.
    return 99;
}

static bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

static int detect_base(const char*& p, int base) {
    // The prefix counts only with a hex digit after it: "0xg" in base 0 is read as octal 0 and
    // stops at the x.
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
        // Tested before multiplying, as the product would wrap. With a 32-bit limit of 4294967295
        // in base 10, 429496729 may still take the digit 5 but not 6. The loop runs on after an
        // overflow, so that end lies behind all the digits.
        if (value > (limit - d) / b) overflow = true;
        value = value * b + d;
        any = true;
    }
    // Without a digit, end is the start of s, before the skipped spaces and sign.
    if (end) *end = any ? p : s;
    if (overflow) return limit;
    // A minus wraps as unsigned: "-1" gives the limit.
    return negative ? 0UL - value : value;
}
