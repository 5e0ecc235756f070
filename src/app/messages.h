// The program's own reports on standard error, named after the program as it was
// started (a link called ls reports as ls).
#pragma once

// "<name>: <text>: <description of the last error>", as rt_perror writes it.
void report_failure(const char* text);
// A folder that could not be read: "<name>: <folder>: <reason>" as put_report writes it
// (a line of the output while colour is drawn), and the run's end gets exit code 2.
void report_unread_folder(const char* folder);
