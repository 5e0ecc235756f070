// The DOS heap over the data segment and regions beyond it: blocks of the regions come
// from 64 KB arenas, never cross an arena's room, go back to their own arena, and a long
// random run keeps every block's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "rt/heap_arenas.h"

namespace {

constexpr uint16_t FIRST_START = 0x8000;   // the data segment's heap: its last 32 KB
constexpr uint16_t FIRST_LIMIT = 0xF000;

struct Memory {
    std::vector<uint8_t> first = std::vector<uint8_t>(0x10000, 0xEE);
    std::vector<uint8_t> conventional = std::vector<uint8_t>(300 * 1024, 0xEE);
    std::vector<uint8_t> extended = std::vector<uint8_t>(200 * 1024, 0xEE);
    heap_arenas heap{};
    Memory() { heap_arenas_start(&heap, reinterpret_cast<uintptr_t>(first.data()), FIRST_START); }
    static uintptr_t at(std::vector<uint8_t>& v, size_t offset) {
        return reinterpret_cast<uintptr_t>(v.data()) + offset;
    }
    bool add(std::vector<uint8_t>& v) { return heap_arenas_add_region(&heap, at(v, 0), at(v, v.size())); }
    void* alloc(size_t n) { return heap_arenas_alloc(&heap, n, FIRST_LIMIT); }
    static bool inside(const std::vector<uint8_t>& v, const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        return b >= v.data() && b + n <= v.data() + v.size();
    }
};

TEST(HeapArenas, WithoutRegionsTheDataSegmentAloneServes) {
    Memory m;
    size_t blocks = 0;
    while (void* p = m.alloc(49)) {
        EXPECT_TRUE(Memory::inside(m.first, p, 49));
        ++blocks;
    }
    EXPECT_EQ((FIRST_LIMIT - FIRST_START) / 50, blocks);
}

// Entries of 49 bytes (a full 8.3 name's entry) fill the data segment first, then the
// region, 64 KB arena after arena, none across an arena's room.
TEST(HeapArenas, ARegionTakesOverWhenTheDataSegmentIsFullAndKeepsBlocksInsideArenas) {
    Memory m;
    ASSERT_TRUE(m.add(m.conventional));
    size_t in_first = 0, in_region = 0;
    const uint8_t* previous = nullptr;
    while (void* p = m.alloc(49)) {
        auto b = static_cast<const uint8_t*>(p);
        if (Memory::inside(m.first, p, 49)) {
            ASSERT_EQ(0u, in_region) << "the data segment serves first";
            ++in_first;
            continue;
        }
        ASSERT_TRUE(Memory::inside(m.conventional, p, 49));
        const heap_region& region = m.heap.regions[0];
        uintptr_t offset = reinterpret_cast<uintptr_t>(b) - region.start;
        EXPECT_EQ(offset / 0x10000, (offset + 48) / 0x10000) << "a block across two arenas";
        if (previous) EXPECT_GT(b, previous);
        previous = b;
        ++in_region;
    }
    EXPECT_EQ((FIRST_LIMIT - FIRST_START) / 50, in_first);
    // All of the region but its table and the few bytes at each arena's end.
    EXPECT_GT(in_region, (m.conventional.size() - 5 * 64) / 50 - 5 * 2);
    EXPECT_LE(in_region, m.conventional.size() / 50);
}

TEST(HeapArenas, AFreedBlockGoesBackToItsOwnArena) {
    Memory m;
    ASSERT_TRUE(m.add(m.conventional));
    std::vector<void*> blocks;
    while (void* p = m.alloc(200)) blocks.push_back(p);
    void* middle = blocks[blocks.size() / 2];
    ASSERT_TRUE(Memory::inside(m.conventional, middle, 200));
    heap_arenas_free(&m.heap, middle);
    EXPECT_EQ(middle, m.alloc(200));
    EXPECT_EQ(nullptr, m.alloc(200));
    void* in_first = blocks.front();
    heap_arenas_free(&m.heap, in_first);
    EXPECT_EQ(in_first, m.alloc(200));
}

TEST(HeapArenas, TheSecondRegionServesWhenTheFirstIsFull) {
    Memory m;
    ASSERT_TRUE(m.add(m.conventional));
    ASSERT_TRUE(m.add(m.extended));
    size_t in_extended = 0;
    while (void* p = m.alloc(1000)) {
        if (Memory::inside(m.extended, p, 1000)) ++in_extended;
        else ASSERT_EQ(0u, in_extended) << "back in the first region after the second began";
    }
    EXPECT_GT(in_extended, m.extended.size() / 1004 - 8);
}

TEST(HeapArenas, ARegionTooSmallForItsTableAndABlockIsRefused) {
    Memory m;
    uintptr_t start = Memory::at(m.conventional, 0);
    EXPECT_FALSE(heap_arenas_add_region(&m.heap, start, start + 16));
    EXPECT_FALSE(heap_arenas_add_region(&m.heap, start, start));
    EXPECT_EQ(0u, m.heap.region_count);
}

// Random requests and releases over both regions: every block lies in the heap's memory,
// none overlaps another, and each keeps the bytes written into it.
TEST(HeapArenas, ALongRandomRunKeepsEveryBlocksBytes) {
    Memory m;
    ASSERT_TRUE(m.add(m.conventional));
    ASSERT_TRUE(m.add(m.extended));
    std::mt19937 random(15);
    std::map<uint8_t*, std::pair<size_t, uint8_t>> live;   // block: size, fill byte
    for (int step = 0; step < 40000; ++step) {
        if (live.empty() || random() % 3 != 0) {
            size_t n = random() % 4 == 0 ? random() % 3000 : random() % 120;
            auto p = static_cast<uint8_t*>(m.alloc(n));
            if (!p) continue;
            ASSERT_TRUE(Memory::inside(m.first, p, n) || Memory::inside(m.conventional, p, n) ||
                        Memory::inside(m.extended, p, n));
            auto after = live.lower_bound(p);
            if (after != live.end()) ASSERT_LE(p + n, after->first);
            if (after != live.begin()) {
                auto before = std::prev(after);
                ASSERT_LE(before->first + before->second.first, p);
            }
            uint8_t fill = static_cast<uint8_t>(step);
            std::memset(p, fill, n);
            live[p] = {n, fill};
        } else {
            auto victim = std::next(live.begin(), static_cast<long>(random() % live.size()));
            for (size_t i = 0; i < victim->second.first; ++i) {
                ASSERT_EQ(victim->second.second, victim->first[i]) << "a block's bytes changed";
            }
            heap_arenas_free(&m.heap, victim->first);
            live.erase(victim);
        }
    }
}

}  // namespace
