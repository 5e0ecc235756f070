// The drive summary: one line per drive from C: on, and a totals line.
#pragma once

void drive_summary_screen(void);
