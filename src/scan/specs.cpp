// PLACEHOLDER (file specifications work replaces this file).
#include "scan/specs.h"

char     group_dir[PATH_CAP];
unsigned group_dir_length = 0;
char     volume_label[VOLUME_LABEL_CAP];
uint16_t long_names_active = 0;
char     root_path[4] = "c:\\";
char     fs_name_buffer[FS_NAME_CAP];

uint8_t qualify_spec(char*, uint8_t) { return QUALIFIED_PATTERN; }
void sort_specs(void) {}
void list_specs(void) {}
void read_volume_label(char) {}
