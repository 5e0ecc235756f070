// The DOS error codes that the host's file services return.
#pragma once

enum : int {
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_INVALID_DRIVE = 15,
    DOS_NO_MORE_FILES = 18,
};
