// Start-up of the DOS build: the program's own path after the environment block, the
// command tail at PSP:81h, and the configuration file beside the program.
#include "app/driver.h"
#include "run/args.h"
#include "run/program.h"
#include "settings/settings.h"
#include "app/startup.h"
#include "rt/dos_call.h"
#include "rt/memory_dos.h"
#include "rt/rt.h"

// Texts of single start-up steps (zavl_dos.ld).
extern "C" const char __config_texts_start[], __config_texts_end[];
extern "C" const char __screen_texts_start[], __screen_texts_end[];

namespace {

enum { COMMAND_TAIL_CAP = 128 };   // the tail's room in the program segment prefix
enum : uint16_t { ENVIRONMENT_LIMIT = 0x8000 };

const char* program_path = "";   // e.g. "C:\\UTIL\\ZAVL.EXE", a heap copy

// DOS 3.0 and later put, after the environment's empty last text, a word count and
// then the fully qualified path the program was loaded from.
void read_program_path() {
    uint16_t segment = far_peek_word(psp_segment, PSP_ENVIRONMENT);
    if (!segment) return;
    uint16_t at = 0;
    while (at < ENVIRONMENT_LIMIT && far_peek(segment, at)) {
        while (at < ENVIRONMENT_LIMIT && far_peek(segment, at)) ++at;
        ++at;
    }
    if (at >= ENVIRONMENT_LIMIT) return;
    at = static_cast<uint16_t>(at + 1 + 2);   // the empty text's NUL, the word count
    char* path = far_text_copy(segment, at, static_cast<uint16_t>(at + PATH_CAP - 1));
    if (path) program_path = path;
}

// Every source of settings has been read: the configuration file's tables and texts are
// past use, and the screens' texts unless a screen was asked for. Their room serves the
// heap, which a listing of 1,000 entries needs whole.
void give_texts_to_heap() {
    heap_donate(__config_texts_start, __config_texts_end);
    if (!settings.help_screen && !settings.info_screen) {
        heap_donate(__screen_texts_start, __screen_texts_end);
    }
}

}  // namespace

const char* startup_program_path(void) { return program_path; }

// The tail holds its length at 80h and the text at 81h, ended by a carriage return.
// PSP:80h is also DOS's first disk transfer area, but the file services always set
// their own before a search, so the tail is still intact here.
void startup_parse_command_line(void) {
    char tail[COMMAND_TAIL_CAP + 1];
    uint8_t length = far_peek(psp_segment, PSP_TAIL_LENGTH);
    if (length >= COMMAND_TAIL_CAP) length = COMMAND_TAIL_CAP - 1;
    far_copy_in(tail, psp_segment, PSP_TAIL, length);
    tail[length] = '\r';
    tail[length + 1] = 0;
    parse_args(tail);
    give_texts_to_heap();
}

// From the last backslash on, the program's path becomes "\zavl.ini"; a path without
// a backslash gives no place beside the program.
void startup_ini_path(char* path) {
    path[0] = 0;
    const char* slash = rt_strrchr(program_path, '\\');
    if (!slash) return;
    size_t keep = static_cast<size_t>(slash - program_path);
    if (keep + sizeof "\\zavl.ini" > PATH_CAP) return;
    rt_strlcpy(path, program_path, keep + 1);
    rt_strlcat(path, "\\zavl.ini", PATH_CAP);
}

extern "C" int zavl_dos_main(void) {
    memory_start();
    read_program_path();
    run_driver();
}
