// The 64-bit counter of the footer, the tree and the drive summary, held as two 32-bit
// halves. Only 32-bit arithmetic is used: the DOS build has no 64-bit multiply or divide.
#include "show/totals.h"

namespace {

// The largest value wide_to_digits writes: 1 000 000 000 x (2^32 - 1), so that the
// quotient by 10^9 fits 32 bits.
const uint32_t DIGITS_LIMIT_HIGH = 0x3B9AC9FFu;
const uint32_t DIGITS_LIMIT_LOW = 0xC4653600u;

// Divides the counter in place by a divisor below 2^16, one 16-bit piece at a time from
// the top, and returns the remainder. Each step divides less than divisor x 2^16, which
// fits 32 bits.
uint32_t divide_small(wide_count* counter, uint32_t divisor) {
    uint32_t pieces[4] = {counter->high >> 16, counter->high & 0xFFFFu,
                          counter->low >> 16, counter->low & 0xFFFFu};
    uint32_t remainder = 0;
    for (uint32_t& piece : pieces) {
        uint32_t part = (remainder << 16) | piece;
        piece = part / divisor;
        remainder = part % divisor;
    }
    counter->high = (pieces[0] << 16) | pieces[1];
    counter->low = (pieces[2] << 16) | pieces[3];
    return remainder;
}

bool above_digits_limit(const wide_count* counter) {
    if (counter->high != DIGITS_LIMIT_HIGH) return counter->high > DIGITS_LIMIT_HIGH;
    return counter->low > DIGITS_LIMIT_LOW;
}

}  // namespace

void wide_set(wide_count* counter, uint32_t high, uint32_t low) {
    counter->high = high;
    counter->low = low;
}

void wide_add(wide_count* counter, uint32_t high, uint32_t low) {
    uint32_t sum = counter->low + low;
    uint32_t carry = sum < low ? 1u : 0u;
    counter->low = sum;
    counter->high = counter->high + high + carry;
}

// The product from four 16 x 16 partial products, each of which fits 32 bits.
void wide_mul(wide_count* counter, uint32_t a, uint32_t b) {
    uint32_t a0 = a & 0xFFFFu, a1 = a >> 16;
    uint32_t b0 = b & 0xFFFFu, b1 = b >> 16;
    uint32_t low = a0 * b0;
    uint32_t cross1 = a0 * b1;
    uint32_t cross2 = a1 * b0;
    uint32_t high = a1 * b1;
    uint32_t cross = cross1 + cross2;
    if (cross < cross1) high += 0x10000u;   // carry out of the middle sum
    uint32_t shifted = cross << 16;
    uint32_t sum = low + shifted;
    if (sum < low) high += 1;
    counter->low = sum;
    counter->high = high + (cross >> 16);
}

char* wide_to_digits(char* text, const wide_count* counter) {
    text[0] = 0;
    if (above_digits_limit(counter)) return text;
    uint32_t below, above;   // the value modulo 10^9, and the rest
    if (counter->high == 0) {
        // Most counts fit 32 bits: two plain divisions.
        below = counter->low % 1000000000u;
        above = counter->low / 1000000000u;
    } else {
        wide_count quotient = *counter;
        uint32_t r1 = divide_small(&quotient, 1000);
        uint32_t r2 = divide_small(&quotient, 1000);
        uint32_t r3 = divide_small(&quotient, 1000);
        below = (r3 * 1000u + r2) * 1000u + r1;
        above = quotient.low;   // quotient.high is 0 under the limit
    }

    char scratch[WIDE_DIGITS_CAP];
    char* p = scratch + sizeof scratch;
    *--p = 0;
    for (int i = 0; i < 9; ++i) {
        *--p = static_cast<char>('0' + below % 10);
        below /= 10;
    }
    while (above) {
        *--p = static_cast<char>('0' + above % 10);
        above /= 10;
    }
    while (*p == '0' && p[1]) ++p;   // leading zeros go, one digit stays
    char* out = text;
    while ((*out++ = *p++) != 0) {}
    return text;
}
