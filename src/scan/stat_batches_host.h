// A huge folder's statx calls, made by the read-ahead's workers (read_ahead_host.h) in
// batches of BATCH_ENTRIES names while the search goes on reading names: the search reads
// the folder's blocks itself, one after another on its one descriptor, keeps up to
// AHEAD_ENTRIES names queued, and takes the entries in the order listed. A batch no worker
// has begun when the search needs it is made by the search itself, so it never waits for
// work nobody does. Only the statx calls move: it is one reading of the folder, as without.
#pragma once
#include "scan/entries_host.h"

struct host_search;

// A short-name search holds its names in its alias table already, and its first entry waits
// for the aliases to be made: it keeps more queued, so that the workers' statx calls go on
// meanwhile, about as many as one worker makes while the aliases of 1,000,000 names are
// made (some 19 MB of entries at most; 65,536 left the worker idle for most of that time).
enum { BATCH_ENTRIES = 64, AHEAD_ENTRIES = 4096, SHORT_AHEAD_ENTRIES = 262144 };

// Turns the search to batches once its first block of names is used up and more are to
// come (a short-name search: from the start, its names come from its alias table); false
// when there are no workers.
bool start_stat_batches(host_search& search);
// The next entry of a search with batches, as next_found gives it.
bool next_batched(host_search& search, const char** name, host_entry* entry);
// Ends an ending search's batches; batches a worker is making are waited for.
void end_stat_batches(host_search& search);
