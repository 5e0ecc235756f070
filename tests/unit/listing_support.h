// Hand-built file lists and captured plain output for the tests of the listing display.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "run/run_values.h"
#include "settings/settings.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "show/listing.h"
#include "support/text_lines.h"
#include "show/totals.h"
#include "support/core_state.h"
#include "support/exit_trap.h"
#include "support/scripted_dos.h"

namespace listing_test {

// The DOS packed date and time of a calendar moment.
inline uint16_t date_of(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t time_of(int hours, int minutes, int seconds) {
    return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// Entries the test owns, linked as the file list in the order they were added.
class test_list {
public:
    ~test_list() { uninstall(); }

    // A short-name entry: base and extension split at the last dot.
    file_entry& add_short(const std::string& name, file_size_t size, uint8_t attr = ATTR_ARCHIVE) {
        file_entry& e = add(name, size, attr);
        size_t dot = name.rfind('.');
        std::string base = dot == std::string::npos ? name : name.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        snprintf(e.base, sizeof e.base, "%s", base.c_str());
        snprintf(e.ext, sizeof e.ext, "%s", ext.c_str());
        return e;
    }

    // A long-name entry: no base; the extension when it is at most six characters.
    file_entry& add_long(const std::string& name, file_size_t size, uint8_t attr = ATTR_ARCHIVE) {
        file_entry& e = add(name, size, attr);
        size_t dot = name.rfind('.');
        std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if (ext.size() > 6) ext.clear();
        snprintf(e.ext, sizeof e.ext, "%s", ext.c_str());
        return e;
    }

    // Links the entries and makes them the file list.
    void install() {
        for (size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].next = i + 1 < entries_.size() ? &entries_[i + 1] : nullptr;
        }
        file_list = entries_.empty() ? nullptr : &entries_.front();
        file_list_tail = entries_.empty() ? nullptr : &entries_.back();
        file_count = static_cast<int>(entries_.size());
    }

    void uninstall() {
        file_list = nullptr;
        file_list_tail = nullptr;
        file_count = 0;
    }

private:
    file_entry& add(const std::string& name, file_size_t size, uint8_t attr) {
        names_.push_back(name);
        entries_.emplace_back();
        file_entry& e = entries_.back();
        e = file_entry{};
        e.attr = attr;
        e.size = size;
        e.date = date_of(2024, 3, 5);
        e.time = time_of(14, 7, 30);
        e.name = names_.back().data();
        e.name_color = 0x06;
        e.is_dir = static_cast<uint8_t>(attr & ATTR_DIRECTORY);
        return e;
    }

    std::deque<std::string> names_;
    std::deque<file_entry> entries_;
};

// Plain output of the core into a captured text, with ASCII frames, on a scripted drive C:
// with 4,096-byte clusters, 409,600,000 bytes in all and 163,840,000 free.
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_core_state();
        scripted_dos_reset();
        add_drive('C').label = "DISK1";
        install_exit_trap();
        settings.color = 0;
        settings.pause = 0;
        const uint8_t ascii_frame[5] = {'+', '+', '|', '+', '='};
        for (int i = 0; i < 5; ++i) frame_chars[i] = ascii_frame[i];
        snprintf(group_dir, sizeof group_dir, "%s", "C:\\DATA\\");
        group_dir_length = 8;
        snprintf(volume_label, sizeof volume_label, "%s", "DISK1");
        long_names_active = 0;
        cells_per_row = 0;
        header_count = 0;
    }
    void TearDown() override {
        list.uninstall();
        remove_exit_trap();
        reset_core_state();
    }

    std::string output() { return captured().out; }
    std::vector<std::string> output_lines() { return split_lines(output()); }
    // The lines between the header's junction line and the footer's.
    std::vector<std::string> cell_lines() {
        std::vector<std::string> lines = output_lines();
        if (lines.size() < 7) return {};
        return std::vector<std::string>(lines.begin() + 3, lines.end() - 3);
    }

    test_list list;
};

inline std::string repeat(char c, size_t n) { return std::string(n, c); }

// A frame line of 79 '=' with '+' at the given indexes.
inline std::string junctions(std::vector<int> at) {
    std::string line(79, '=');
    for (int i : at) line[static_cast<size_t>(i)] = '+';
    return line;
}

}  // namespace listing_test
