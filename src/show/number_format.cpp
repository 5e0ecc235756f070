// Decimal numbers with a comma between groups of three digits, counted from the right.
#include "rt/rt.h"
#include "show/totals.h"

namespace {

// The grouping buffer of group_digits: the last digit at index 29, the NUL at 30.
const int GROUP_END = 30;

}  // namespace

const char digit_pairs[201] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* group_digits(const char* digits, char* out) {
    int n = static_cast<int>(rt_strlen(digits));
    int pos = GROUP_END;
    out[pos] = 0;
    int written = 0;
    for (int i = n - 1; i >= 0 && pos > 0; --i) {
        out[--pos] = digits[i];
        if (++written % 3 == 0 && i > 0 && pos > 0) out[--pos] = ',';
    }
    return out + pos;
}

// A count below 2^32 (most of them) takes the one pass of format_ulong.
char* format_wide(const wide_count* counter, char* out) {
    if (counter->high == 0) return format_ulong(counter->low, out);
    char digits[WIDE_DIGITS_CAP];
    wide_to_digits(digits, counter);
    char* grouped = group_digits(digits, out);
    rt_memmove(out, grouped, rt_strlen(grouped) + 1);
    return out;
}

// The digits are written from the right in one pass, three and a comma at a time: one
// division by 1000 a group (the DOS build divides 32-bit numbers in a library call).
char* group_ulong(uint32_t value, char* end) {
    char* p = end;
    while (value >= 1000) {
        unsigned group = static_cast<unsigned>(value % 1000);
        value /= 1000;
        const char* pair = digit_pairs + 2 * (group % 100);
        p -= 4;
        p[0] = ',';
        p[1] = static_cast<char>('0' + group / 100);
        p[2] = pair[0];
        p[3] = pair[1];
    }
    // The last group: one to three digits.
    unsigned rest = static_cast<unsigned>(value);
    if (rest >= 10) {
        const char* pair = digit_pairs + 2 * (rest % 100);
        p -= 2;
        p[0] = pair[0];
        p[1] = pair[1];
        if (rest < 100) return p;
        rest /= 100;
    }
    *--p = static_cast<char>('0' + rest);
    return p;
}

char* format_ulong(uint32_t value, char* text) {
    char scratch[ULONG_TEXT_CAP];
    char* end = scratch + sizeof scratch - 1;
    *end = 0;
    char* p = group_ulong(value, end);
    rt_memcpy(text, p, static_cast<size_t>(end + 1 - p));
    return text;
}

char* format_size(file_size_t size, char* text) {
    uint32_t high = size_high(size);
    if (high == 0) return format_ulong(size_low(size), text);
    wide_count wide;
    wide_set(&wide, high, size_low(size));
    return format_wide(&wide, text);
}
