// The test build ZAVL86.EXE: the program as it runs under a memory manager that keeps DOS
// in virtual-8086 mode, where flat real mode cannot be had and the heap stays in the data
// segment. It takes the place of src/rt/cpu_mode_dos.cpp.
#include "rt/memory_dos.h"

bool processor_in_v86(void) { return true; }
