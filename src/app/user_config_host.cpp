#include "app/user_config_host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

const char file_in_folder[] = "/zavl/zavl.ini";

bool absolute(const char* path) { return path && path[0] == '/'; }

// A home that is not there is no home: folders are made inside a home, never the home
// itself (nobody's /nonexistent must stay so). Anything else in its place is reported
// when the file cannot be made.
bool missing(const char* path) {
    struct stat info;
    return stat(path, &info) != 0 && errno == ENOENT;
}

// The home folder of the password database; empty when the user has none there.
std::string database_home() {
    const passwd* entry = getpwuid(getuid());
    if (!entry || !absolute(entry->pw_dir)) return {};
    struct stat info;
    if (stat(entry->pw_dir, &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return entry->pw_dir;
}

}  // namespace

std::string user_config_file(void) {
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config_home)) return std::string(config_home) + file_in_folder;
    const char* home_variable = std::getenv("HOME");
    std::string home = !absolute(home_variable) ? database_home()
                       : missing(home_variable) ? std::string()
                                                : std::string(home_variable);
    if (home.empty()) return {};
    return home + "/.config" + file_in_folder;
}
