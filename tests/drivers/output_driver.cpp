// A test driver of the output primitives on a real terminal: it starts the console as
// the program does, then writes what its arguments say through put_text, put_repeat,
// put_frame_line and put_newline, with paging, and ends through exit_program.
//
// Arguments, in order:
//   -k          plain output (colour off)        -p   pausing off
//   -c          no clearing before the title     -m   minimized title
//   -t          no title
//   N           N numbered lines "line 1" ... "line N" in colour 0x06
//   @XX:text    text in attribute XX (hexadecimal), the line not ended
//   /           end the line (put_newline)
//   #XX:CC      a frame line of code page 437 character CC in attribute XX
//   *XX:CC:N    N copies of character CC in attribute XX
//   ?           wait for a key (console_read_key); Escape ends with code 0
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "run/exit.h"
#include "run/program.h"
#include "run/run_values.h"
#include "settings/settings.h"
#include "app/startup.h"
#include "console/console.h"
#include "rt/rt.h"
#include "rt/rt_host_hooks.h"
#include "show/output.h"

const char* startup_program_path(void) { return "output_driver"; }
void startup_parse_command_line(void) {}
void startup_ini_path(char* path) { path[0] = 0; }

namespace {

uint8_t hex_byte(const std::string& text) {
    return static_cast<uint8_t>(std::strtoul(text.c_str(), nullptr, 16));
}

void run_item(const std::string& item) {
    if (item == "/") {
        put_newline();
    } else if (item == "?") {
        if (console_read_key() == KEY_ESCAPE) exit_program(EXIT_NORMAL, nullptr);
    } else if (item[0] == '@' && item.size() >= 4) {
        put_text(hex_byte(item.substr(1, 2)), item.substr(4).c_str());
    } else if (item[0] == '#' && item.size() >= 6) {
        put_frame_line(hex_byte(item.substr(1, 2)), hex_byte(item.substr(4, 2)));
    } else if (item[0] == '*' && item.size() >= 8) {
        put_repeat(hex_byte(item.substr(1, 2)), hex_byte(item.substr(4, 2)),
                   static_cast<uint16_t>(std::atoi(item.substr(7).c_str())));
    } else {
        int lines = std::atoi(item.c_str());
        for (int i = 1; i <= lines; ++i) {
            put_text(0x06, ("line " + std::to_string(i)).c_str());
            put_newline();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    rt_set_out_is_terminal(isatty(1) == 1);
    console_note_attribute();
    console_init();
    bool title = true;
    int first = 1;
    for (; first < argc && argv[first][0] == '-' && argv[first][1]; ++first) {
        switch (argv[first][1]) {
        case 'k': settings.color = 0; break;
        case 'p': settings.pause = 0; break;
        case 'c': settings.clear = 0; break;
        case 'm': settings.minimize = 1; break;
        case 't': title = false; break;
        default: break;
        }
    }
    finish_settings();
    if (title) show_title();
    for (int i = first; i < argc; ++i) run_item(argv[i]);
    exit_program(EXIT_NORMAL, nullptr);
}
