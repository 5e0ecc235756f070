// Sorting: one stable merge sort of singly linked lists, relinking only. The file list
// and the tree's sibling lists share it. The file list's sort settings name one or two
// keys; two keys are compared in one pass (the second key first, ties by the first),
// which orders the list exactly as two stable passes, least significant key first.
#pragma once
#include <stddef.h>

#include "scan/file_list.h"

// Compares two records; a result greater than 0 means b goes before a.
typedef int (*list_comparator)(const void* a, const void* b);

// Stable top-down merge sort of a singly linked list whose link to the next record is a
// pointer at link_offset bytes into each record; sentinel is a spare record used as the
// head of merged lists. Returns the new head.
void* merge_sort_list(void* head, size_t link_offset, list_comparator compare, void* sentinel);

// The file list's sort: sorts file_list with compare (file_entry records) and makes the
// result its head. The tail link is not kept up to date.
void merge_sort(list_comparator compare);
// Merges two sorted file lists with the comparator of the running merge_sort.
file_entry* merge_runs(file_entry* a, file_entry* b);
// Sorts file_list by the sort and reverse settings (called when file_count > 0).
void sort_file_list(void);

// The pass of merge_sort with cmp_dirs_first, made as one walk: directories first, each
// part in its order.
void put_directories_first(void);

// Comparators of file_entry records: -1, 0 or 1.
int cmp_name(const void* a, const void* b);            // base, byte order
int cmp_long_name(const void* a, const void* b);       // name, case folded
int cmp_ext(const void* a, const void* b);             // ext, case folded
int cmp_size(const void* a, const void* b);
int cmp_date(const void* a, const void* b);
int cmp_time(const void* a, const void* b);
int cmp_name_rev(const void* a, const void* b);
int cmp_long_name_rev(const void* a, const void* b);
int cmp_ext_rev(const void* a, const void* b);         // ext, byte order (case-sensitive)
int cmp_size_rev(const void* a, const void* b);
int cmp_date_rev(const void* a, const void* b);
int cmp_time_rev(const void* a, const void* b);
int cmp_dirs_first(const void* a, const void* b);      // directories before the rest
