// Where the DOS heap grows beyond its data segment, from what the start-up's probe
// found: flat real mode only where the processor is in real mode and more memory is there.
#include <gtest/gtest.h>

#include "rt/memory_plan.h"

namespace {

constexpr uint16_t DS = 0x1000;   // the data segment at 64 KB
constexpr uint16_t TOP = 0xA000;  // the end of 640 KB

memory_probe real_mode() { return memory_probe{false, DS, TOP, 0, 0}; }

TEST(MemoryPlan, ConventionalMemoryAfterTheDataSegmentUpToTheBlocksEnd) {
    memory_layout layout = plan_memory(real_mode());
    EXPECT_TRUE(layout.flat);
    ASSERT_EQ(1u, layout.span_count);
    EXPECT_EQ(0x10000u, layout.spans[0].start);
    EXPECT_EQ(static_cast<uint32_t>(TOP - DS) << 4, layout.spans[0].end);
}

TEST(MemoryPlan, ExtendedMemoryFollowsAsOffsetsFromTheDataSegment) {
    memory_probe probe = real_mode();
    probe.xms_linear = 0x110000;
    probe.xms_bytes = 0x400000;
    memory_layout layout = plan_memory(probe);
    ASSERT_EQ(2u, layout.span_count);
    EXPECT_EQ(0x110000u - 0x10000u, layout.spans[1].start);
    EXPECT_EQ(0x110000u - 0x10000u + 0x400000u, layout.spans[1].end);
}

// Under a memory manager (virtual-8086 mode) the segment limits stay at 64 KB however much
// memory there is: the heap keeps to the data segment, as it always did.
TEST(MemoryPlan, VirtualEightySixModeKeepsTheHeapInTheDataSegment) {
    memory_probe probe = real_mode();
    probe.virtual_8086 = true;
    probe.xms_linear = 0x110000;
    probe.xms_bytes = 0x400000;
    memory_layout layout = plan_memory(probe);
    EXPECT_FALSE(layout.flat);
    EXPECT_EQ(0u, layout.span_count);
}

TEST(MemoryPlan, NoMemoryBeyondTheDataSegmentMeansNoSwitch) {
    memory_probe probe = real_mode();
    probe.block_end = DS + 0x1000;   // the block could not grow
    EXPECT_FALSE(plan_memory(probe).flat);
    probe.block_end = DS + 0x1000 + 0x80;   // 2 KB more: not worth an arena
    EXPECT_FALSE(plan_memory(probe).flat);
    probe.xms_linear = 0x110000;
    probe.xms_bytes = 0x100000;
    memory_layout layout = plan_memory(probe);
    EXPECT_TRUE(layout.flat);
    ASSERT_EQ(1u, layout.span_count);
    EXPECT_EQ(0x100000u, layout.spans[0].start);
}

TEST(MemoryPlan, AnExtendedBlockThatCannotBeAddressedIsLeftOut) {
    memory_probe probe = real_mode();
    probe.xms_linear = 0xFFFFF000;   // its end would pass 4 GB
    probe.xms_bytes = 0x10000;
    EXPECT_EQ(1u, plan_memory(probe).span_count);
    probe.xms_linear = 0x8000;       // below the data segment's end
    probe.xms_bytes = 0x10000;
    EXPECT_EQ(1u, plan_memory(probe).span_count);
}

}  // namespace
