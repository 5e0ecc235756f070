// Puts the program's global state of start-up back to a fresh run: the built-in settings,
// no specifications, exclusions or batch texts, and the derived values at their start.
#pragma once

void reset_core_state();
