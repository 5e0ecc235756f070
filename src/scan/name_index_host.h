// An index of a list of names by their characters regardless of case (as
// names_equal_ignoring_case compares them): the positions of the names equal to a given one
// cost about the same however long the list is. It is built once over a list that then
// stays as it is, and holds 8 bytes per slot, at most four slots per name.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "scan/wildcards_host.h"

class folded_index {
public:
    void build(const std::vector<std::string>& names);
    bool built() const { return built_; }
    // The positions in names (the list it was built over) of the names equal to name
    // regardless of case, in list order.
    std::vector<size_t> matches(const std::vector<std::string>& names, std::string_view name) const;
    // The first of those positions for which taken(position) is true, or NO_MATCH.
    template <typename Taken>
    size_t first_match(const std::vector<std::string>& names, std::string_view name, Taken taken) const;

    enum : size_t { NO_MATCH = static_cast<size_t>(-1) };

private:
    struct slot {
        uint32_t position_plus_one;   // 0: empty
        uint32_t tag;                 // high half of the name's hash, compared first
    };
    std::vector<slot> slots_;
    size_t mask_ = 0;
    bool built_ = false;
};

template <typename Taken>
size_t folded_index::first_match(const std::vector<std::string>& names, std::string_view name, Taken taken) const {
    if (slots_.empty()) return NO_MATCH;
    uint64_t hash = hash_ignoring_case(name);
    uint32_t tag = static_cast<uint32_t>(hash >> 32);
    for (size_t at = static_cast<size_t>(hash) & mask_; slots_[at].position_plus_one; at = (at + 1) & mask_) {
        size_t position = slots_[at].position_plus_one - 1;
        if (slots_[at].tag == tag && names_equal_ignoring_case(names[position], name) && taken(position)) {
            return position;
        }
    }
    return NO_MATCH;
}
