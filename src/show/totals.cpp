// PLACEHOLDER (header, footer and totals work replaces this file).
#include "show/totals.h"

uint32_t cluster_bytes = 0;
char     disk_total_text[WIDE_TEXT_CAP];
char     disk_free_text[WIDE_TEXT_CAP];
uint32_t disk_total_bytes = 0;
uint32_t disk_free_bytes = 0;
uint16_t header_count = 0;

void wide_set(wide_count* c, uint32_t high, uint32_t low) { c->high = high; c->low = low; }
void wide_add(wide_count*, uint32_t, uint32_t) {}
void wide_mul(wide_count*, uint32_t, uint32_t) {}
char* wide_to_digits(char* text, const wide_count*) { text[0] = 0; return text; }
char* group_digits(const char*, char* out) { out[0] = 0; return out; }
char* format_wide(const wide_count*, char* out) { out[0] = 0; return out; }
char* format_ulong(uint32_t, char* text) { text[0] = '0'; text[1] = 0; return text; }
int query_disk_space(char) { return 0; }
void show_header(void) {}
void show_footer(void) {}
void show_disk_space(void) {}
