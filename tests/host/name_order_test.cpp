// The byte order of a directory's names (name_order_host.h) is the order std::string gives,
// for short lists (sorted by comparison) and long ones (sorted by their first 16 bytes, then
// by the rest where those are equal).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "scan/name_order_host.h"

namespace {

std::vector<size_t> compared_order(const std::vector<std::string>& names) {
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    return order;
}

// count distinct names made of the pieces, each name a few pieces long: names that share their
// first 16 bytes and more, names that begin others, bytes above 0x7F (which sort after
// every ASCII byte), one-byte names.
std::vector<std::string> names_from_pieces(size_t count, unsigned salt) {
    const std::vector<std::string> pieces = {
        "a", "B", "~", "0", "9", ".", " ", "\x7F", "\x80", "\xC3\xA9", "\xFF", "_long_shared_prefix_", "1234567890123456",
    };
    std::mt19937 engine(salt);
    std::set<std::string> unique;
    while (unique.size() < count) {
        std::string name;
        size_t length = 1 + engine() % 5;
        for (size_t i = 0; i < length; ++i) name += pieces[engine() % pieces.size()];
        if (name != "." && name != "..") unique.insert(name);
    }
    std::vector<std::string> names(unique.begin(), unique.end());
    std::shuffle(names.begin(), names.end(), engine);
    return names;
}

TEST(NameOrder, IsTheOrderOfComparingTheNames) {
    for (size_t count : {1u, 2u, 17u, 255u, 256u, 257u, 4000u}) {
        for (unsigned salt : {1u, 2u, 3u}) {
            std::vector<std::string> names = names_from_pieces(count, salt * 7919 + static_cast<unsigned>(count));
            EXPECT_EQ(byte_order_of(names), compared_order(names)) << count << " names, salt " << salt;
        }
    }
}

// Long lists whose names differ only after their first 16 bytes, or only in one byte.
TEST(NameOrder, NamesAlikeInTheirFirstBytes) {
    std::vector<std::string> names;
    for (int i = 999; i >= 0; --i) names.push_back("the same sixteen bytes, then " + std::to_string(i * 37 % 1000));
    names.push_back("the same sixteen");   // exactly the 16 bytes the others begin with
    names.push_back("the same sixteen bytes");
    EXPECT_EQ(byte_order_of(names), compared_order(names));
    std::vector<std::string> one_byte;
    for (int c = 255; c >= 1; --c) one_byte.push_back("prefix" + std::string(1, static_cast<char>(c)) + "suffix");
    one_byte.push_back("prefix");
    EXPECT_EQ(byte_order_of(one_byte), compared_order(one_byte));
    // Many names alike in their first 40 bytes, some of them ending at 16, 32 or 40 bytes.
    const std::string forty = "forty bytes shared by every name of this";
    std::vector<std::string> deep;
    for (int i = 0; i < 500; ++i) deep.push_back(forty + std::to_string(i * 7919 % 500) + (i % 3 ? "" : ".x"));
    for (size_t length : {16u, 32u, 40u, 41u}) deep.push_back(forty.substr(0, length) + (length == 41 ? "\xFF" : ""));
    EXPECT_EQ(byte_order_of(deep), compared_order(deep));
}

TEST(NameOrder, NoNames) { EXPECT_TRUE(byte_order_of({}).empty()); }

}  // namespace
