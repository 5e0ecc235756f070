// The status line of a long scan on the host's terminal. When a scan (a tree, a huge folder,
// thousands of specifications) has written nothing for about half a second and standard
// output is a terminal, one line shows the folders and files found so far and the folder
// being read, cut to the terminal's width, updated with the scan tick (at most ten times a
// second, scan_watch_host.h). It stands where the next line of output will go and is erased
// just before that output comes, so neither the screen nor the console's picture of it
// changes; redirected output never sees it, and the DOS build has none.
#pragma once

// Starts watching the scans, when standard output is a terminal that takes escape
// sequences (not TERM=dumb).
void status_line_start(void);
// Erases a status line still shown, from a signal handler (async-signal-safe): a run cut
// short by Ctrl-C leaves no line behind.
void status_line_erase_now(void);
