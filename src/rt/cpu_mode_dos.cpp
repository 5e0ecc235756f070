// Whether a memory manager runs DOS in virtual-8086 mode: the protection-enable bit of
// the machine status word is set while DOS believes it runs in real mode. Its own file,
// so that a test build of the program can link one that always says yes.
#include "rt/memory_dos.h"

bool processor_in_v86(void) { return (machine_status_word() & 1) != 0; }
