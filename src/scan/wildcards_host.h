// The two wildcard dialects of the DOS searches, for names on the host.
//
// Short names (4Eh): pattern and name are laid out as the 11 characters of a directory
// entry (8 of name, 3 of extension, blank padded); '*' fills the rest of its field with
// '?', and '?' matches any character there, a blank included. So "*.*" matches every
// name, "*" only names without an extension, and "A?" matches "A" and "AB". The
// extension of a pattern ends at its second dot ("A.B.C" is "A" with extension "B").
//
// Long names (714Eh): '*' matches any run of characters, '?' exactly one character (one
// UTF-8 sequence), letters match regardless of case; a pattern ending in ".*" also
// matches the name without that part ("*.*" matches every name, with or without a dot),
// and one ending in a single '.' matches names without a dot ("*." lists the names that
// have no extension).
#pragma once
#include <stdint.h>

#include <string_view>

enum { FCB_NAME_BYTES = 11 };

// True when text holds '*' or '?'.
bool has_wildcards(std::string_view text);

// The 11-character form of a short-name pattern.
void short_pattern_form(std::string_view pattern, char form[FCB_NAME_BYTES]);
// True when an 8.3 name (as "NAME.EXT", ".", "..") matches a pattern in 11-character form.
bool short_name_matches(const char form[FCB_NAME_BYTES], std::string_view name);
// Whether a form matches every name ("*.*", "????????.???"), so that no name needs a look.
bool short_form_matches_all(const char form[FCB_NAME_BYTES]);

// True when a raw host name matches a raw (unescaped) long-name pattern.
bool long_name_matches(std::string_view pattern, std::string_view name);
// True when the pattern matches every name ("*", "*.*").
bool long_pattern_matches_all(std::string_view pattern);
// True when two names are equal regardless of case (as the long-name search compares).
bool names_equal_ignoring_case(std::string_view a, std::string_view b);
// A hash of a name's characters regardless of case: names equal regardless of case have
// the same hash.
uint64_t hash_ignoring_case(std::string_view name);
