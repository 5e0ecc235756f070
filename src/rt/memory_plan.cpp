/*
 * Turns the probe's findings into at most two spans, as offsets from the data segment's base. Flat
 * mode is asked for just when a span passed the size test.
 */
#include "rt/memory_plan.h"

namespace {

enum : uint32_t {
    SEGMENT_BYTES = 0x10000,   // the data segment: the heap beyond starts here
    SPAN_MINIMUM = 0x1000,     // less is not worth the arena table
};

void add_span(memory_layout* layout, uint32_t start, uint32_t end) {
    if (end > start && end - start >= SPAN_MINIMUM) layout->spans[layout->span_count++] = {start, end};
}

}  // namespace

memory_layout plan_memory(const memory_probe& probe) {
    memory_layout layout{};
    if (probe.virtual_8086) return layout;
    uint32_t base = static_cast<uint32_t>(probe.data_segment) << 4;
    if (probe.block_end > probe.data_segment) {
        add_span(&layout, SEGMENT_BYTES, static_cast<uint32_t>(probe.block_end - probe.data_segment) << 4);
    }
    // The second test keeps start + xms_bytes from wrapping; the first keeps the span clear of the
    // data segment and also rejects an xms_linear of 0.
    if (probe.xms_linear >= base + SEGMENT_BYTES && probe.xms_bytes <= 0xFFFFFFFFu - probe.xms_linear) {
        uint32_t start = probe.xms_linear - base;
        add_span(&layout, start, start + probe.xms_bytes);
    }
    layout.flat = layout.span_count > 0;
    return layout;
}
