// Header, footer and totals: the 64-bit counter, comma-grouped numbers and disk space.
#pragma once
#include <stdint.h>

// A 64-bit unsigned count as two 32-bit halves, low first.
struct wide_count {
    uint32_t low;
    uint32_t high;
};

enum { WIDE_TEXT_CAP = 32 };   // grouped text of a wide_count
enum { ULONG_TEXT_CAP = 14 };  // grouped text of a 32-bit value

void  wide_set(wide_count* counter, uint32_t high, uint32_t low);
void  wide_add(wide_count* counter, uint32_t high, uint32_t low);
void  wide_mul(wide_count* counter, uint32_t a, uint32_t b);
char* wide_to_digits(char* text, const wide_count* counter);
char* group_digits(const char* digits, char* out);
char* format_wide(const wide_count* counter, char* out);
char* format_ulong(uint32_t value, char* text);

extern uint32_t cluster_bytes;                    // bytes per cluster of the last query
extern char     disk_total_text[WIDE_TEXT_CAP];   // drive's total space, grouped
extern char     disk_free_text[WIDE_TEXT_CAP];    // drive's free space, grouped
extern uint32_t disk_total_bytes;                 // classic query only
extern uint32_t disk_free_bytes;                  // classic query only
extern uint16_t header_count;                     // minimized headers written so far

int  query_disk_space(char drive_letter);         // 1 extended figures, 0 classic
void show_header(void);
void show_footer(void);
void show_disk_space(void);
