// Decimal numbers with a comma between groups of three digits, counted from the right.
#include "rt/rt.h"
#include "show/totals.h"

namespace {

// The grouping buffer of group_digits: the last digit at index 29, the NUL at 30.
const int GROUP_END = 30;

}  // namespace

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

char* format_wide(const wide_count* counter, char* out) {
    char digits[WIDE_DIGITS_CAP];
    wide_to_digits(digits, counter);
    char* grouped = group_digits(digits, out);
    rt_memmove(out, grouped, rt_strlen(grouped) + 1);
    return out;
}

// The digits are written from the right in one pass, a comma before every fourth.
char* format_ulong(uint32_t value, char* text) {
    char scratch[ULONG_TEXT_CAP];
    char* p = scratch + sizeof scratch - 1;
    *p = 0;
    unsigned in_group = 0;
    do {
        if (in_group == 3) {
            *--p = ',';
            in_group = 0;
        }
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
        ++in_group;
    } while (value);
    rt_memcpy(text, p, static_cast<size_t>(scratch + sizeof scratch - p));
    return text;
}

char* format_size(file_size_t size, char* text) {
    uint32_t high = size_high(size);
    if (high == 0) return format_ulong(size_low(size), text);
    wide_count wide;
    wide_set(&wide, high, size_low(size));
    return format_wide(&wide, text);
}
