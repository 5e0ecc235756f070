// The DOS heap's blocks over a 64 KB buffer: allocation, merging, the way back to the
// top, the limit, donated room, and a long random run checked against a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "rt/heap_blocks.h"

namespace {

constexpr uint16_t START = 0x2000;   // where blocks begin, as after a program's .bss
constexpr uint16_t LIMIT = 0xF000;   // below the stack

struct Area {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, 0xEE);
    heap_blocks heap{};
    Area() { heap_blocks_start(&heap, reinterpret_cast<uintptr_t>(bytes.data()), START); }
    uint16_t offset(const void* p) const {
        return static_cast<uint16_t>(static_cast<const uint8_t*>(p) - bytes.data());
    }
    void* alloc(size_t n, uint16_t limit = LIMIT) { return heap_blocks_alloc(&heap, n, limit); }
    void free(void* p) { heap_blocks_free(&heap, p); }
};

TEST(HeapBlocks, SmallBlocksTakeOneByteOfHeaderLargeOnesThree) {
    Area a;
    void* small = a.alloc(10);
    void* large = a.alloc(300);
    void* next = a.alloc(1);
    EXPECT_EQ(START + 1, a.offset(small));
    EXPECT_EQ(START + 11 + 3, a.offset(large));
    EXPECT_EQ(START + 11 + 303 + 1, a.offset(next));
}

TEST(HeapBlocks, FreeingEverythingInAnyOrderGivesTheWholeAreaBack) {
    for (int order = 0; order < 3; ++order) {
        Area a;
        std::vector<void*> blocks;
        for (size_t n : {5u, 40u, 251u, 252u, 600u, 0u, 3u, 255u}) blocks.push_back(a.alloc(n));
        if (order == 1) std::reverse(blocks.begin(), blocks.end());
        if (order == 2) std::swap(blocks[1], blocks[6]);
        for (void* p : blocks) a.free(p);
        EXPECT_EQ(START, a.heap.top) << order;
        EXPECT_EQ(0, a.heap.free_head) << order;
    }
}

TEST(HeapBlocks, AFreedBlockServesTheNextRequestThatFitsAndKeepsItsRest) {
    Area a;
    void* first = a.alloc(100);
    void* guard = a.alloc(10);
    a.free(first);
    void* smaller = a.alloc(40);
    EXPECT_EQ(first, smaller);
    void* rest = a.alloc(50);   // the 60 bytes left of the freed block
    EXPECT_EQ(a.offset(first) + 41, a.offset(rest));
    EXPECT_LT(a.offset(rest), a.offset(guard));
}

TEST(HeapBlocks, TheLimitRefusesWhatDoesNotFitAndLaterFreesMakeRoom) {
    Area a;
    const uint16_t limit = START + 1000;
    void* big = a.alloc(900, limit);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(nullptr, a.alloc(200, limit));
    EXPECT_EQ(nullptr, a.alloc(0xF001, LIMIT));
    a.free(big);
    EXPECT_NE(nullptr, a.alloc(990, limit));
}

TEST(HeapBlocks, DonatedRoomIsUsedFirstAndMergesWithItsNeighbour) {
    Area a;
    void* above = a.alloc(20);
    heap_blocks_donate(&a.heap, 0x100, 0x180);
    heap_blocks_donate(&a.heap, 0x180, 0x200);   // merges into one block of 256 bytes
    void* inside = a.alloc(250);
    EXPECT_EQ(0x101, a.offset(inside));
    a.free(inside);
    heap_blocks_donate(&a.heap, 0x10, 0x12);     // too small to hold a free block: ignored
    EXPECT_EQ(0x100, a.heap.free_head);
    a.free(above);
    EXPECT_EQ(START, a.heap.top);
}

// A long run of random requests and releases: no block leaves the area or overlaps
// another, every block keeps its bytes, and at the end the area is whole again.
TEST(HeapBlocks, RandomRunKeepsEveryBlockIntact) {
    Area a;
    std::mt19937 random(12345);
    struct Live {
        uint8_t* p;
        size_t n;
        uint8_t fill;
    };
    std::vector<Live> live;
    auto check_all = [&] {
        std::vector<std::pair<uint16_t, uint16_t>> spans;
        for (const Live& b : live) {
            for (size_t i = 0; i < b.n; ++i) ASSERT_EQ(b.fill, b.p[i]);
            uint16_t from = a.offset(b.p);
            spans.emplace_back(from, static_cast<uint16_t>(from + b.n));
            ASSERT_GT(from, START);
            ASSERT_LE(from + b.n, LIMIT);
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first);
    };
    int refused = 0;
    for (int step = 0; step < 20000; ++step) {
        bool release = !live.empty() && random() % 100 < 45;
        if (release) {
            size_t k = random() % live.size();
            a.free(live[k].p);
            live.erase(live.begin() + static_cast<long>(k));
        } else {
            size_t n = random() % 10 == 0 ? 240 + random() % 30 : random() % 70;
            if (random() % 200 == 0) n = 1000 + random() % 4000;
            auto* p = static_cast<uint8_t*>(a.alloc(n));
            if (!p) {
                ++refused;
                continue;
            }
            uint8_t fill = static_cast<uint8_t>(random());
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        }
        if (step % 97 == 0) check_all();
    }
    check_all();
    EXPECT_GT(refused, 0);   // the run reached the limit as well
    std::shuffle(live.begin(), live.end(), random);
    for (const Live& b : live) a.free(b.p);
    EXPECT_EQ(START, a.heap.top);
    EXPECT_EQ(0, a.heap.free_head);
}

}  // namespace
