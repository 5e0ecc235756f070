// The program's version: the titles show it, and on the host "--version" names it.
#pragma once

#define ZAVL_VERSION "1.93"
