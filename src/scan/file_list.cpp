// PLACEHOLDER (directory reader work replaces this file).
#include "scan/file_list.h"

file_entry* file_list = nullptr;
file_entry* file_list_tail = nullptr;
int         file_count = 0;
file_entry* list_sentinel = nullptr;

void read_directory(void) {}
void release_file_list(void) {}
int wild_match(const char*, const char*) { return 0; }
