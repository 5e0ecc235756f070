// Escaping names into a buffer: every byte that needs it, wherever it stands in the name
// (the scan looks at eight bytes at a time), and nothing else; a name that does not fit.
#include <gtest/gtest.h>

#include <string>

#include "rt/name_escape_host.h"

namespace {

// The escaped form, one byte at a time.
std::string escaped_by_hand(const std::string& raw) {
    std::string out;
    for (unsigned char c : raw) {
        if (c < 0x20 || c == 0x7F || c == NAME_ESCAPE) {
            out.push_back(static_cast<char>(NAME_ESCAPE));
            out.push_back(static_cast<char>(c ^ 0x40));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

TEST(NameEscape, EveryByteThatNeedsItAtEveryPlace) {
    const unsigned char escaped_bytes[] = {0x01, 0x09, 0x1B, 0x1F, 0x7F, NAME_ESCAPE};
    const unsigned char kept_bytes[] = {0x20, 0x7E, 0x80, 0xBF, 0xC1, 0xFF, 'a'};
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 23u, 40u}) {
        for (size_t at = 0; at < length; ++at) {
            for (unsigned char c : escaped_bytes) {
                std::string raw(length, 'n');
                raw[at] = static_cast<char>(c);
                char out[128];
                ASSERT_TRUE(escape_name(raw.c_str(), out, sizeof out));
                EXPECT_EQ(escaped_by_hand(raw), out) << "byte " << int(c) << " at " << at << " of " << length;
            }
            for (unsigned char c : kept_bytes) {
                std::string raw(length, 'n');
                raw[at] = static_cast<char>(c);
                char out[128];
                ASSERT_TRUE(escape_name(raw.c_str(), out, sizeof out));
                EXPECT_EQ(raw, out) << "byte " << int(c) << " at " << at << " of " << length;
            }
        }
    }
}

TEST(NameEscape, ANameThatDoesNotFitIsCutAndSaysSo) {
    std::string raw = "abcdefghij\x1b" "klmnop";
    for (size_t cap = 1; cap < 22; ++cap) {
        char out[32];
        bool fits = escape_name(raw.c_str(), out, cap);
        std::string whole = escaped_by_hand(raw);
        EXPECT_EQ(whole.size() < cap, fits) << cap;
        std::string got(out);
        EXPECT_LT(got.size(), cap);
        EXPECT_EQ(whole.substr(0, got.size()), got) << cap;
    }
}

}  // namespace
