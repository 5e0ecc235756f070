// Header, footer and totals: the 64-bit counter, comma-grouped numbers and disk space.
#pragma once
#include <stdint.h>

#include "rt/build_types.h"

// A 64-bit unsigned count as two 32-bit halves, low first.
struct wide_count {
    uint32_t low;
    uint32_t high;
};

enum { WIDE_TEXT_CAP = 32 };   // grouped text of a wide_count
enum { ULONG_TEXT_CAP = 14 };  // grouped text of a 32-bit value
enum { WIDE_DIGITS_CAP = 21 }; // plain digits of a wide_count, terminator included

void  wide_set(wide_count* counter, uint32_t high, uint32_t low);
void  wide_add(wide_count* counter, uint32_t high, uint32_t low);
void  wide_mul(wide_count* counter, uint32_t a, uint32_t b);
char* wide_to_digits(char* text, const wide_count* counter);
// "00" to "99": the two digits of a value below 100 begin at twice the value. A pair is
// one look-up where dividing by 10 and taking the rest are two steps of several each.
extern const char digit_pairs[201];

char* group_digits(const char* digits, char* out);
char* format_wide(const wide_count* counter, char* out);
char* format_ulong(uint32_t value, char* text);
// The grouped digits of value written backwards so that they end just before end (at most
// ULONG_TEXT_CAP - 1 bytes, no terminator); returns where they begin.
char* group_ulong(uint32_t value, char* end);
// A file size grouped with commas into text (WIDE_TEXT_CAP bytes): the whole size on the
// host, where sizes may pass 4 GiB; the same as format_ulong on DOS.
char* format_size(file_size_t size, char* text);

// The high 32 bits of a file size; always 0 on DOS. Two shifts of 16 keep the expression
// valid where file_size_t is a 32-bit type.
inline uint32_t size_high(file_size_t size) { return static_cast<uint32_t>((size >> 16) >> 16); }
inline uint32_t size_low(file_size_t size) { return static_cast<uint32_t>(size & 0xFFFFFFFFu); }

extern uint32_t cluster_bytes;                    // bytes per cluster of the last query, never 0
extern char     disk_total_text[WIDE_TEXT_CAP];   // drive's total space, grouped
extern char     disk_free_text[WIDE_TEXT_CAP];    // drive's free space, grouped
extern uint32_t disk_total_bytes;                 // classic query only
extern uint32_t disk_free_bytes;                  // classic query only
extern uint16_t header_count;                     // minimized headers written so far

int  query_disk_space(char drive_letter);         // 1 extended figures, 0 classic
// The cluster size query_disk_space would find, asked the same way but without ending
// the run when the drive does not answer: 0 then.
uint32_t cluster_size_of(char drive_letter);
void show_header(void);
void show_footer(void);
// The footer's sums of the file list, gathered by the directory reader before the sort,
// while the list lies in the order it was read (in memory, one entry after the other):
// the footer takes them when they are of the list it counts and of the cluster size it
// is told, and walks the list itself otherwise. Each gathering replaces the last.
void gather_list_sums(void);
void forget_list_sums(void);
void show_disk_space(void);
