// Finding and reading zavl.ini: the current directory first, then the file beside the
// program (on the host the per-user configuration folder), which is written with the
// settings in force when neither can be read.
#include "config/config.h"

#include "rt/build_types.h"
#include "rt/rt.h"
#include "run/args.h"

char program_ini_path[PATH_CAP];

namespace {

const char current_dir_file[] = ".\\zavl.ini";

// Removes the line feed, the comment from the first ';' and the blanks before it;
// returns false when nothing is left.
bool prepare_line(char* line) {
    size_t length = rt_strlen(line);
    if (length && line[length - 1] == '\n') line[--length] = 0;
    char* comment = rt_strchr(line, ';');
    if (comment) {
        *comment = 0;
        length = static_cast<size_t>(comment - line);
    }
    while (length && line[length - 1] == ' ') line[--length] = 0;
    return length != 0;
}

// The first character tells the kind of line; a leading blank makes it a key line whose
// key matches nothing.
void apply_line(char* line) {
    switch (line[0]) {
    case '!': parse_args(line); break;
    case '.': apply_ext_line(line); break;
    case ':': apply_tree_line(line); break;
    default: apply_key_line(line); break;
    }
}

}  // namespace

// A line longer than the buffer arrives in pieces, each handled as a line of its own.
int read_config_file(const char* path) {
    rt_file* file = rt_open_read(path);
    if (!file) return rt_errno();
    char line[CONFIG_LINE_CAP];
    while (rt_read_line(file, line, sizeof line)) {
        if (prepare_line(line)) apply_line(line);
    }
    rt_close(file);
    return 0;
}

// Without a place beside the program the default file goes to the current directory on
// DOS; the host writes none there (a folder being listed is nobody's configuration
// folder). A file beside the program that exists but cannot be read (not allowed, not a
// regular file) is reported with its real cause and left as it is.
void read_config(void) {
    if (read_config_file(current_dir_file) == 0) return;
    const char* create_path = current_dir_file;
    if (program_ini_path[0]) {
        int error = read_config_file(program_ini_path);
        if (error == 0) return;
        if (error != RT_NO_SUCH_FILE) {
            rt_perror(program_ini_path);
            return;
        }
        create_path = program_ini_path;
    } else if (!INI_MADE_HERE) {
        return;
    }
    if (write_default_config(create_path) != 0) {
        rt_perror(create_path);
        return;
    }
    read_config_file(create_path);
}
