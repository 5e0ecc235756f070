// The listing header: the directory of the group and its volume label, full or minimized.
#include "run/run_values.h"
#include "settings/settings.h"
#include "console/console.h"
#include "rt/rt.h"
#include "scan/file_list.h"
#include "scan/specs.h"
#include "show/junction_line.h"
#include "show/output.h"
#include "show/totals.h"

uint16_t header_count = 0;

namespace {

// Past this column the minimized header has no room left for the label.
const uint8_t LABEL_LAST_COLUMN = 52;
// A longer directory puts the label of the full header on a line of its own.
const size_t DIRECTORY_ON_LINE = 43;

void put_label() {
    put_text(settings.colornhead, "Volume label is ");
    put_text(settings.colorxhead, volume_label);
}

// The first minimized header follows the 11-character short title on its line, so both
// widths end the directory at column 52.
void show_minimized_header() {
    const char* format = header_count == 0 ? "%-38s   " : "%-49s   ";
    put_formatted(settings.colornhead, format, group_dir);
    // Plain output does not move the console's cursor, so the label always has its place.
    if (!settings.color || console_column() <= LABEL_LAST_COLUMN) put_label();
    put_newline();
    ++header_count;
}

void show_full_header() {
    put_frame_line(settings.colorframe, '*');
    put_formatted(settings.colornhead, "Directory of %-38s ", group_dir);
    if (rt_text_columns(group_dir, rt_strlen(group_dir)) > DIRECTORY_ON_LINE) put_newline();
    put_label();
    put_newline();
    if (!file_list) {
        put_frame_line(settings.colorframe, frame_chars[FRAME_HORIZONTAL]);
        return;
    }
    put_junction_line(frame_chars[FRAME_DOWN_TEE]);
}

}  // namespace

void show_header(void) {
    if (settings.minimize) show_minimized_header();
    else show_full_header();
}
