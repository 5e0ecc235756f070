// PLACEHOLDER (file services work replaces this file): the host file services.
#include "scan/dos_services.h"

uint16_t os_version = 0;

uint16_t dos_version(void) { return 0x070A; }
int short_find_first(const char*, uint8_t, find_record*) { return 18; }
int short_find_next(find_record*) { return 18; }
uint16_t lfn_find_first(const char*, uint8_t, uint8_t, lfn_find_data*) { return 0; }
int lfn_find_next(uint16_t, lfn_find_data*) { return 18; }
void lfn_find_close(uint16_t) {}
int lfn_full_path(const char*, char*) { return 15; }
int lfn_volume_info(const char*, char*) { return 1; }
int ext_free_space(const char*, ext_free_space_record*) { return 15; }
int disk_free(uint8_t, disk_free_record*) { return 15; }
uint8_t current_drive(void) { return 3; }
int full_path(const char*, char*) { return 15; }
void focus_directory(const char*) {}
