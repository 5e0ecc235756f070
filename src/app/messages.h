// The program's own reports on standard error, named after the program as it was
// started (a link called ls reports as ls).
#pragma once

// "<name>: <text>: <description of the last error>", as rt_perror writes it.
void report_failure(const char* text);
