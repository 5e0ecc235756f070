// Sorting: the stable merge sort of singly linked lists that the tree and the
// specification groups use, and the file list's one sort, order_file_list.
//
// A sort setting names one or two keys; two stable passes, least significant key first,
// order a list exactly as one stable pass by the second key with ties broken by the
// first, so the file list is sorted once by a primary and a secondary key, and
// dir_first puts directories before files, each part in that order.
#pragma once
#include <stddef.h>

#include "scan/file_list.h"

// Compares two records; a result greater than 0 means b goes before a.
typedef int (*list_comparator)(const void* a, const void* b);

// Stable bottom-up merge sort of a singly linked list whose link to the next record is a
// pointer at link_offset bytes into each record; sentinel is a spare record used as the
// head of merged lists. Returns the new head.
void* merge_sort_list(void* head, size_t link_offset, list_comparator compare, void* sentinel);

// Sorts file_list by the sort, reverse and dir_first settings and keeps file_list_tail on
// its last entry: the directory reader's sort.
void order_file_list(void);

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
