// Display columns of UTF-8 text: the frame and branch characters, counted without the width
// tables, give what the tables give, and so do their neighbours, which still ask them.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

#include "rt/rt.h"

namespace {

std::string encoded(utf8proc_int32_t code_point) {
    utf8proc_uint8_t bytes[4];
    utf8proc_ssize_t length = utf8proc_encode_char(code_point, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

size_t columns_of(const std::string& text) { return rt_text_columns(text.data(), text.size()); }

TEST(TextColumns, BoxDrawingAndItsNeighboursCountAsTheWidthTablesSay) {
    for (utf8proc_int32_t code_point = 0x2400; code_point < 0x2600; ++code_point) {
        int width = utf8proc_charwidth(code_point);
        size_t expected = width > 0 ? static_cast<size_t>(width) : 0;
        EXPECT_EQ(expected, columns_of(encoded(code_point))) << std::hex << code_point;
        EXPECT_EQ(2 * expected + 1, columns_of(encoded(code_point) + "x" + encoded(code_point))) << std::hex << code_point;
    }
}

TEST(TextColumns, ACutFrameCharacterIsOneReplacementPerByte) {
    const std::string frame = encoded(0x2502);   // E2 94 82
    EXPECT_EQ(2u, columns_of(frame.substr(0, 2)));
    EXPECT_EQ(3u, columns_of(frame.substr(0, 2) + "a"));
    EXPECT_EQ(3u, columns_of(std::string("\xE2\x94", 2) + "\xC3\xA9"));   // no third byte of its own
}

}  // namespace
