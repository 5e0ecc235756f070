// The host file services alone, as the directory reader calls them: a long-name or
// short-name search over a folder, or one direct look-up per name of a list (a
// shell-expanded specification). Prints the entry count and the byte total.
#include <stdio.h>
#include <string.h>

#include <string>

#include "app/startup.h"
#include "run/program.h"
#include "scan/dos_services.h"

const char* startup_program_path(void) { return "zavl"; }
void startup_parse_command_line(void) {}
void startup_ini_path(char* path) { path[0] = 0; }

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: services_bench long|short|names DOS-PATTERN-OR-LIST\n");
        return 2;
    }
    unsigned long count = 0;
    unsigned long long bytes = 0;
    if (strcmp(argv[1], "long") == 0) {
        lfn_find_data data;
        uint16_t handle = lfn_find_first(argv[2], 0, 0xF7, &data);
        if (handle) {
            do {
                ++count;
                bytes += (static_cast<unsigned long long>(data.size_high) << 32) | data.size_low;
            } while (lfn_find_next(handle, &data) == 0);
            lfn_find_close(handle);
        }
    } else if (strcmp(argv[1], "short") == 0) {
        find_record record;
        memset(&record, 0, sizeof record);
        if (short_find_first(argv[2], 0xF7, &record) == 0) {
            do {
                ++count;
                bytes += record.size;
            } while (short_find_next(&record) == 0);
        }
    } else {
        FILE* list = fopen(argv[2], "r");
        char line[4096];
        char full[PATH_CAP];
        if (!list) return 1;
        while (fgets(line, sizeof line, list)) {
            line[strcspn(line, "\n")] = 0;
            lfn_find_data data;
            if (lfn_full_path(line, full) != 0) continue;
            uint16_t handle = lfn_find_first(full, 0, 0xF7, &data);
            if (!handle) continue;
            ++count;
            bytes += (static_cast<unsigned long long>(data.size_high) << 32) | data.size_low;
            lfn_find_close(handle);
        }
        fclose(list);
    }
    printf("%lu entries, %llu bytes\n", count, bytes);
    return 0;
}
