// PLACEHOLDER (drive summary work replaces this file).
#include "drives/drives.h"

void drive_summary_screen(void) {}
