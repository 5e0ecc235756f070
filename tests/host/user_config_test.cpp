// The place of the per-user configuration file: XDG_CONFIG_HOME, else HOME (none when
// nothing is there), else the home folder that the password database names, when it
// exists; none otherwise.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "app/user_config_host.h"

namespace {

// Sets or unsets one variable for the life of the object.
class scoped_variable {
public:
    scoped_variable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~scoped_variable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    scoped_variable(const scoped_variable&) = delete;
    scoped_variable& operator=(const scoped_variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// What the password database gives the test's own user, or "" when its folder is missing.
std::string database_file() {
    const passwd* entry = getpwuid(getuid());
    struct stat info;
    if (!entry || entry->pw_dir[0] != '/' || stat(entry->pw_dir, &info) != 0 || !S_ISDIR(info.st_mode)) return "";
    return std::string(entry->pw_dir) + "/.config/zavl/zavl.ini";
}

TEST(UserConfig, PlaceByEnvironment) {
    using maybe = std::optional<std::string>;
    struct place_case {
        maybe config_home;
        maybe home;
        std::string file;
    } const cases[] = {
        {"/cfg", "/home/me", "/cfg/zavl/zavl.ini"},
        {"relative", "/tmp", "/tmp/.config/zavl/zavl.ini"},   // not absolute: not used
        {std::nullopt, "/tmp", "/tmp/.config/zavl/zavl.ini"},
        {std::nullopt, "/tmp/no-home-of-zavl/here", ""},   // a home that is not there is none
        {std::nullopt, "/etc/passwd", "/etc/passwd/.config/zavl/zavl.ini"},   // reported when written
        {"", "", database_file()},
        {std::nullopt, std::nullopt, database_file()},
        {std::nullopt, "relative/home", database_file()},
    };
    for (const place_case& c : cases) {
        scoped_variable config_home("XDG_CONFIG_HOME", c.config_home);
        scoped_variable home("HOME", c.home);
        EXPECT_EQ(c.file, user_config_file()) << c.config_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

}  // namespace
