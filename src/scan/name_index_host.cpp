// Open addressing with linear probing, at most half full. Names equal regardless of case
// have one hash, so they share one probe chain in the order they were put in.
#include "scan/name_index_host.h"

void folded_index::build(const std::vector<std::string>& names) {
    size_t capacity = 16;
    while (capacity < names.size() * 2) capacity *= 2;
    slots_.assign(capacity, slot{0, 0});
    mask_ = capacity - 1;
    for (size_t position = 0; position < names.size() && position < UINT32_MAX; ++position) {
        uint64_t hash = hash_ignoring_case(names[position]);
        size_t at = static_cast<size_t>(hash) & mask_;
        while (slots_[at].position_plus_one) at = (at + 1) & mask_;
        slots_[at] = slot{static_cast<uint32_t>(position + 1), static_cast<uint32_t>(hash >> 32)};
    }
    built_ = true;
}

std::vector<size_t> folded_index::matches(const std::vector<std::string>& names, std::string_view name) const {
    std::vector<size_t> found;
    first_match(names, name, [&found](size_t position) {
        found.push_back(position);
        return false;
    });
    return found;
}
