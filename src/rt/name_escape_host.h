// Names from outside (file names, arguments, labels) may hold control bytes. Inside the
// program such a byte travels as two bytes: NAME_ESCAPE and the byte XOR 0x40, so that no
// output path mistakes it for one of the program's own line ends. NAME_ESCAPE (0xC0) never
// occurs in valid UTF-8; a raw 0xC0 of a name is escaped the same way. Redirected output
// gets the exact bytes back; a terminal gets a visible character instead.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <string>
#include <string_view>

constexpr unsigned char NAME_ESCAPE = 0xC0;

inline bool needs_escape(unsigned char c) { return c < 0x20 || c == 0x7F || c == NAME_ESCAPE; }

// Appends the escaped form of raw to out.
void escape_name(std::string_view raw, std::string& out);
// Writes the escaped form of raw into dst of cap bytes; false when it does not fit.
bool escape_name(const char* raw, char* dst, size_t cap);
// The raw bytes of an escaped text (paths handed back to the file system).
std::string unescape_name(std::string_view text);
// The character a terminal shows for a raw control byte (U+2400 pictures, U+2421 for DEL,
// U+FFFD otherwise), as UTF-8.
const char* visible_control(unsigned char raw);
