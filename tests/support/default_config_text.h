// The default zavl.ini as it must stand on disk with the built-in settings: the golden
// copy tests/golden/zavl.ini with CR LF line ends. Unit and end-to-end tests compare the
// written file with it.
#pragma once
#include <string>

#include "support/golden.h"

inline std::string default_file_bytes() { return dos_text(golden_text("zavl.ini")); }
