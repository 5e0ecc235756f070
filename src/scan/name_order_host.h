// The byte order of the names of one directory (as std::string compares them: byte by
// byte, unsigned, a shorter name before the longer one it begins), made in a few linear
// passes however many names share their first bytes.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

// The positions of names in the byte order of the names.
std::vector<size_t> byte_order_of(const std::vector<std::string>& names);
