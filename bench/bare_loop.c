/* The floor for a listing: one readdir pass over a folder and one fstatat per entry, or one
   lstat per name of a list. Prints the entry count and the byte total so nothing is
   optimised away. */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

int main(int argc, char** argv) {
    unsigned long count = 0;
    unsigned long long bytes = 0;
    struct stat st;
    if (argc == 3 && strcmp(argv[1], "--names") == 0) {
        FILE* list = fopen(argv[2], "r");
        char line[4096];
        if (!list) return 1;
        while (fgets(line, sizeof line, list)) {
            line[strcspn(line, "\n")] = 0;
            if (lstat(line, &st) == 0) {
                ++count;
                bytes += (unsigned long long)st.st_size;
            }
        }
        fclose(list);
    } else if (argc == 2) {
        DIR* dir = opendir(argv[1]);
        struct dirent* entry;
        if (!dir) return 1;
        while ((entry = readdir(dir)) != NULL) {
            if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                ++count;
                bytes += (unsigned long long)st.st_size;
            }
        }
        closedir(dir);
    } else {
        fprintf(stderr, "usage: bare_loop FOLDER | bare_loop --names LIST\n");
        return 2;
    }
    printf("%lu entries, %llu bytes\n", count, bytes);
    return 0;
}
