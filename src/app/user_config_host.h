// The per-user configuration file of the host build, the place "beside the program" of a
// program that a system folder holds: $XDG_CONFIG_HOME/zavl/zavl.ini when that is an
// absolute path, else zavl/zavl.ini under $HOME/.config when HOME is one and names
// something that is there (a home that is not there is none), else under the .config of
// the home folder that the password database names, when that folder exists (cron and
// `env -i` set neither variable; a system user's home may be /nonexistent).
#pragma once
#include <string>

// The path, raw; empty when there is no usable place.
std::string user_config_file(void);
