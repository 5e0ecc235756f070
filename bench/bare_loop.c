/* The floor for a listing and for a tree, with no output but a count.
     bare_loop FOLDER        one readdir pass over a folder and one fstatat per entry;
     bare_loop --names LIST  one lstat per name of a list;
     bare_loop --tree FOLDER the whole tree below the folder, single-threaded: each folder
                             opened relative to its parent's descriptor and read through,
                             one fstatat per entry that is not a folder (by d_type; an
                             entry of unknown type is stat'ed too), then its subfolders in
                             the order read.
   Prints the counts and the byte total so nothing is optimised away. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

static unsigned long count, folders;
static unsigned long long bytes;

static int is_dot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/* Reads the folder open as fd (which it closes), then the folders below it. */
static void walk(int fd) {
    DIR* dir = fdopendir(fd);
    struct dirent* entry;
    struct stat st;
    char* names = NULL;
    size_t used = 0, cap = 0;
    if (!dir) {
        close(fd);
        return;
    }
    ++folders;
    while ((entry = readdir(dir)) != NULL) {
        int folder = entry->d_type == DT_DIR;
        if (is_dot(entry->d_name)) continue;
        if (!folder) {
            if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            folder = S_ISDIR(st.st_mode);
            if (!folder) {
                ++count;
                bytes += (unsigned long long)st.st_size;
            }
        }
        if (folder) {
            size_t length = strlen(entry->d_name) + 1;
            if (used + length > cap) {
                cap = (used + length) * 2;
                names = realloc(names, cap);
                if (!names) exit(1);
            }
            memcpy(names + used, entry->d_name, length);
            used += length;
        }
    }
    for (size_t at = 0; at < used; at += strlen(names + at) + 1) {
        int sub = openat(dirfd(dir), names + at, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub >= 0) walk(sub);
    }
    free(names);
    closedir(dir);
}

int main(int argc, char** argv) {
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
    } else if (argc == 3 && strcmp(argv[1], "--tree") == 0) {
        /* One descriptor per level of the deepest path. */
        struct rlimit limit;
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        int fd = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return 1;
        walk(fd);
        printf("%lu folders, ", folders);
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
        fprintf(stderr, "usage: bare_loop FOLDER | bare_loop --names LIST | bare_loop --tree FOLDER\n");
        return 2;
    }
    printf("%lu entries, %llu bytes\n", count, bytes);
    return 0;
}
