// The golden texts of tests/golden, one copy of each, which the host's tests and the DOS
// runs (tests/dos/run-dosbox-tests) compare with. They are kept with LF line ends; a
// text that stands on disk with CR LF gets them from dos_text.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

// The bytes of tests/golden/<name>; a note that no output matches when it cannot be read.
inline std::string golden_text(const std::string& name) {
    std::ifstream in(std::string(ZAVL_GOLDEN_DIR) + "/" + name, std::ios::binary);
    if (!in) return "(no golden text " + name + ")";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The text as a DOS text file holds it: CR LF at every line end.
inline std::string dos_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
