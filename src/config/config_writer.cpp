// The default zavl.ini: every key with the value in force (the built-in defaults as the
// environment variable changed them), the built-in extension and tree colours, and the
// comments that explain the format. Written as a DOS text file, CR LF at every line end.
#include "config/config.h"
#include "rt/rt.h"

namespace {

enum { WRITE_LINE_CAP = 100 };   // the longest line written, 81 characters, and more

void write_settings_lines(rt_file* file) {
    char line[WRITE_LINE_CAP];
    for (unsigned i = 0; i < config_line_count; ++i) {
        const config_line& row = config_lines[i];
        if (row.key) {
            rt_format(line, sizeof line, "%s=%u%s\n", row.key, static_cast<unsigned>(*row.field), row.text);
        } else {
            rt_format(line, sizeof line, "%s\n", row.text);
        }
        rt_write_text(file, line);
    }
}

void write_colour_lines(rt_file* file) {
    char line[WRITE_LINE_CAP];
    for (const ext_color* entry = default_ext_colors; entry->pattern[0]; ++entry) {
        rt_format(line, sizeof line, "%s=%u\n", entry->pattern, static_cast<unsigned>(entry->attr));
        rt_write_text(file, line);
    }
    rt_write_text(file, "\n");
    rt_write_text(file, "; assigned colors for levels in directory tree.\n");
    rt_write_text(file, "; Each line defines an additional level, limit=20\n");
    for (uint8_t level_color : default_tree_colors) {
        rt_format(line, sizeof line, ":%u\n", static_cast<unsigned>(level_color));
        rt_write_text(file, line);
    }
}

}  // namespace

// A file that exists is never opened for writing, whatever its state. When a write or the
// close fails (a full disk), the short file is removed again, so that a later run writes
// it whole instead of reading a cut one, and the failure is reported like a failed create.
int write_default_config(const char* path) {
    int error = rt_make_parent_folders(path);
    if (error) return error;
    rt_file* file = rt_open_create(path);
    if (!file) return rt_errno();
    write_settings_lines(file);
    write_colour_lines(file);
    error = rt_close(file);
    if (error) rt_remove(path);
    return error;
}
