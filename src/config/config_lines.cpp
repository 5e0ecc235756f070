// The three kinds of value line of the configuration file: key=value, .pattern=attribute
// and :attribute. Numbers are read like C numbers (0x hexadecimal, leading 0 octal) and
// only their low 8 bits are kept, so 256 stores 0 and 0x1FF stores 255.
#include "config/config.h"

#include "rt/rt.h"
#include "scan/file_list.h"

namespace {

uint8_t low_byte_of(const char* text) {
    return static_cast<uint8_t>(rt_strtoul(text, nullptr, 0) & 0xFFu);
}

}  // namespace

// The key is everything before the first '=', blanks included: "sort =2" names no key.
void apply_key_line(char* line) {
    char* equals = rt_strchr(line, '=');
    if (!equals) return;
    *equals = 0;
    for (unsigned i = 0; i < config_line_count; ++i) {
        const config_line& row = config_lines[i];
        if (row.key && wild_match(line, row.key)) {
            *row.field = low_byte_of(equals + 1);
            break;
        }
    }
    *equals = '=';
}

// Patterns are kept in file order and never merged: the first matching entry decides.
void apply_ext_line(const char* line) {
    const char* equals = rt_strchr(line, '=');
    if (!equals || ext_color_count >= EXT_COLOR_LIMIT) return;
    ext_color& entry = ext_colors[ext_color_count++];
    size_t length = static_cast<size_t>(equals - line);
    if (length > EXT_PATTERN_CAP - 1) length = EXT_PATTERN_CAP - 1;
    rt_memcpy(entry.pattern, line, length);
    entry.pattern[length] = 0;
    entry.attr = low_byte_of(equals + 1);
}

void apply_tree_line(const char* line) {
    if (tree_color_count >= TREE_COLOR_LIMIT) return;
    tree_colors[tree_color_count++] = low_byte_of(line + 1);
}
