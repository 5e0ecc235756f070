#include "app/user_config_host.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const char file_in_folder[] = "/zavl/zavl.ini";

bool absolute(const char* path) { return path && path[0] == '/'; }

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
    std::string home = absolute(home_variable) ? std::string(home_variable) : database_home();
    if (home.empty()) return {};
    return home + "/.config" + file_in_folder;
}
