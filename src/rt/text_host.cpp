// The memory and basic string functions of the run-time surface on the host: the C
// library's, which are much faster than byte loops on long texts. The comparisons give
// -1, 0 or 1, as on DOS.
#include <cstring>

#include "rt/rt.h"

namespace {

int sign_of(int value) { return (value > 0) - (value < 0); }

}  // namespace

void* rt_memcpy(void* dst, const void* src, size_t n) { return n ? std::memcpy(dst, src, n) : dst; }
void* rt_memmove(void* dst, const void* src, size_t n) { return n ? std::memmove(dst, src, n) : dst; }
void* rt_memset(void* dst, int value, size_t n) { return n ? std::memset(dst, value, n) : dst; }
int rt_memcmp(const void* a, const void* b, size_t n) { return n ? sign_of(std::memcmp(a, b, n)) : 0; }
size_t rt_strlen(const char* s) { return std::strlen(s); }
int rt_strcmp(const char* a, const char* b) { return sign_of(std::strcmp(a, b)); }
char* rt_strchr(const char* s, int c) { return const_cast<char*>(std::strchr(s, static_cast<char>(c))); }
char* rt_strrchr(const char* s, int c) { return const_cast<char*>(std::strrchr(s, static_cast<char>(c))); }
