// Formatting into a bounded buffer: the printf subset the program's formats use.
// Text is never written past the buffer; the result is cut and always terminated.
#include "rt/rt.h"

namespace {

struct out_buffer {
    char*  buf;    // destination
    size_t cap;    // its size in bytes, terminator included
    size_t used;   // bytes written so far
};

struct conversion {
    bool left;          // '-': pad on the right
    bool zero;          // '0': pad numbers with zeros
    bool is_long;       // 'l': the argument is a long
    unsigned width;     // minimum width in columns
};

// Bytes still free before the terminator's place.
size_t room(const out_buffer& out) { return out.used + 1 < out.cap ? out.cap - 1 - out.used : 0; }

// Keeps used below cap, so the terminator's place stays free; with a cap of 0 nothing is stored
// and used stays 0.
void emit(out_buffer& out, char c) {
    if (out.used + 1 < out.cap) out.buf[out.used++] = c;
}

void emit_bytes(out_buffer& out, const char* s, size_t n) {
    size_t free_bytes = room(out);
    if (n > free_bytes) n = free_bytes;
    char* d = out.buf + out.used;
    // Counted before the copy because the loop uses n up.
    out.used += n;
    while (n--) *d++ = *s++;
}

void emit_fill(out_buffer& out, char c, size_t n) {
    size_t free_bytes = room(out);
    if (n > free_bytes) n = free_bytes;
    char* d = out.buf + out.used;
    out.used += n;
    while (n--) *d++ = c;
}

// n counts the bytes to copy, columns what they take on screen; only columns is held against the
// width, as a text may have more bytes than columns. Padding on the right is blanks whatever fill
// says, since zeros there would change a number.
void emit_padded(out_buffer& out, const conversion& cv, const char* s, size_t n, size_t columns,
                 char fill) {
    size_t pad = cv.width > columns ? cv.width - columns : 0;
    if (!cv.left) emit_fill(out, fill, pad);
    emit_bytes(out, s, n);
    if (cv.left) emit_fill(out, ' ', pad);
}

// Digits of value in base 10 or 16 into the end of a 24-byte scratch; returns the start.
char* to_digits(unsigned long value, unsigned base, char* scratch_end) {
    static const char hex[] = "0123456789ABCDEF";
    char* p = scratch_end;
    // Runs at least once, so 0 gives "0" and not an empty text.
    do {
        *--p = hex[value % base];
        value /= base;
    } while (value);
    return p;
}

void emit_number(out_buffer& out, const conversion& cv, unsigned long magnitude, bool negative,
                 unsigned base) {
    // The longest case, a 64-bit value in base 10, takes 20 digits and a sign; no terminator is
    // stored, as the length goes along.
    char scratch[24];
    char* end = scratch + sizeof scratch;
    char* digits = to_digits(magnitude, base, end);
    if (negative) *--digits = '-';
    size_t n = static_cast<size_t>(end - digits);
    // The sign must come before the zeros: -42 with "%05d" emits '-', then pads "42" to the
    // remaining width 4, giving "-0042". Padded as one text it would be "00-42".
    if (cv.zero && !cv.left && negative) {
        emit(out, '-');
        conversion rest = cv;
        rest.width = cv.width ? cv.width - 1 : 0;
        emit_padded(out, rest, digits + 1, n - 1, n - 1, '0');
        return;
    }
    emit_padded(out, cv, digits, n, n, cv.zero && !cv.left ? '0' : ' ');
}

const char* read_conversion(const char* f, conversion& cv, va_list& args) {
    cv = conversion{false, false, false, 0};
    // Flags come in any order; a leading 0 is taken here, so "%08d" leaves just the 8 for the
    // width.
    for (;; ++f) {
        if (*f == '-') cv.left = true;
        else if (*f == '0') cv.zero = true;
        else break;
    }
    if (*f == '*') {
        int w = va_arg(args, int);
        // A negative width argument means left alignment in its absolute width, as in printf.
        if (w < 0) { cv.left = true; w = -w; }
        cv.width = static_cast<unsigned>(w);
        ++f;
    }
    while (*f >= '0' && *f <= '9') cv.width = cv.width * 10 + static_cast<unsigned>(*f++ - '0');
    while (*f == 'l') { cv.is_long = true; ++f; }
    return f;
}

void emit_signed(out_buffer& out, const conversion& cv, va_list& args) {
    long v = cv.is_long ? va_arg(args, long) : va_arg(args, int);
    // Negated as unsigned, because the lowest long has no positive counterpart and -v would
    // overflow.
    unsigned long magnitude = v < 0 ? 0UL - static_cast<unsigned long>(v)
                                    : static_cast<unsigned long>(v);
    emit_number(out, cv, magnitude, v < 0, 10);
}

void emit_unsigned(out_buffer& out, const conversion& cv, va_list& args, unsigned base) {
    unsigned long v = cv.is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned);
    emit_number(out, cv, v, false, base);
}

void emit_string(out_buffer& out, const conversion& cv, const char* s) {
    if (!s) s = "";
    size_t n = rt_strlen(s);
    // Without a width the columns do not matter: nothing is padded.
    size_t columns = cv.width ? rt_text_columns(s, n) : 0;
    emit_padded(out, cv, s, n, columns, ' ');
}

}  // namespace

int rt_vformat(char* buf, size_t cap, const char* fmt, va_list args) {
    out_buffer out{buf, cap, 0};
    va_list ap;
    // The helpers take the list by reference and advance it for one another. Where va_list is an
    // array type, the parameter is a pointer and could not bind to va_list&; the local copy can.
    va_copy(ap, args);
    for (const char* f = fmt; *f; ++f) {
        if (*f != '%') {
            // Plain text up to the next '%' goes out in one piece; f stops on its last character
            // for the loop's own step.
            const char* run = f;
            while (f[1] && f[1] != '%') ++f;
            emit_bytes(out, run, static_cast<size_t>(f - run) + 1);
            continue;
        }
        conversion cv;
        // Leaves f on the conversion letter, which the loop then steps over.
        f = read_conversion(f + 1, cv, ap);
        char single[2] = {0, 0};
        switch (*f) {
        case 's': emit_string(out, cv, va_arg(ap, const char*)); break;
        case 'c':
            single[0] = static_cast<char>(va_arg(ap, int));
            emit_padded(out, cv, single, 1, 1, ' ');
            break;
        case 'd': case 'i': emit_signed(out, cv, ap); break;
        case 'u': emit_unsigned(out, cv, ap, 10); break;
        case 'X': emit_unsigned(out, cv, ap, 16); break;
        case '%': emit(out, '%'); break;
        // The format ended inside a conversion: stepping back lets the loop's ++f land on the
        // terminator instead of passing it.
        case 0: --f; break;
        default: emit(out, *f); break;
        }
    }
    va_end(ap);
    if (cap) buf[out.used] = 0;
    // The bytes stored, not the full length vsnprintf would report, so a cut cannot be told from
    // the result.
    return static_cast<int>(out.used);
}

int rt_format(char* buf, size_t cap, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = rt_vformat(buf, cap, fmt, args);
    va_end(args);
    return n;
}
