// The default zavl.ini: every key with the value in force (the built-in defaults as the
// environment variable changed them), the built-in extension and tree colours, and the
// comments that explain the format. Written as a DOS text file, CR LF at every line end.
#include "settings/settings.h"
#include "config/config.h"
#include "rt/rt.h"

namespace {

struct fixed_line {
    const char*    text;    // written as it stands, "%u" replaced by the field's value
    const uint8_t* field;   // the settings field for "%u", or null
};

// The two lines without a semicolon hold no '=' either, so the reader passes over them.
const fixed_line fixed_lines[] = {
    {"; Default configuration file for ZAVL32.EXE\n", nullptr},
    {"; This file was generated automatically by ZAVL, \n", nullptr},
    {"; but it will not be over-written.  \n", nullptr},
    {"; Edit this file as you desire to re-configure ZAVL.\n", nullptr},
    {"; \n", nullptr},
    {"; Lines beginning with semicolons, and blank lines, are ignored\n", nullptr},
    {"\n", nullptr},
    {"ucase=%u     ; use upper-case for all names\n", &settings.ucase},
    {"sort=%u      ; 0=ext, 1=name, 2=size, 3=date/time, 4=none\n", &settings.sort},
    {"reverse=%u   ; reverse normal sort order\n", &settings.reverse},
    {"clear=%u     ; clear screen before display\n", &settings.clear},
    {"pause=%u     ; pause on full screen\n", &settings.pause},
    {"format=%u    ; output columns, 0=1, 1=2, 2=4, 3=6, 5=3\n", &settings.format},
    {"minimize=%u  ; minimize header/footer\n", &settings.minimize},
    {"show_all=%u  ; show S/H/R files\n", &settings.show_all},
    {"dir_first=%u ; list directories only\n", &settings.dir_first},
    {"exec_only=%u ; show executables only (exe,com,bat,btm)\n", &settings.exec_only},
    {"horz=%u      ; list files horizontally\n", &settings.horz},
    {"low_ascii=%u\n", &settings.low_ascii},
    {"color=%u\n", &settings.color},
    {"showSHRfiles=%u  ; use diff attrib for S/H/R files\n", &settings.showSHRfiles},
    {"ega_keep=%u  ; switch to 50-line mode\n", &settings.ega_keep},
    {"fdate_option=%u  ; 0=LastWriteTime (default), 1=LastAccessTime, 2=CreationTime\n",
     &settings.fdate_option},
    {"\n", nullptr},
    {"global display colors.\n", nullptr},
    {"All colors can be decimal or hex (preceded by 0x)\n", nullptr},
    {"colorlogo=%u\n", &settings.colorlogo},
    {"colornhead=%u\n", &settings.colornhead},
    {"colorxhead=%u\n", &settings.colorxhead},
    {"colorframe=%u\n", &settings.colorframe},
    {"colorattr=%u\n", &settings.colorattr},
    {"colorsize=%u\n", &settings.colorsize},
    {"colordate=%u\n", &settings.colordate},
    {"colortime=%u\n", &settings.colortime},
    {"colordir=%u\n", &settings.colordir},
    {"colorSHR=%u\n", &settings.colorSHR},
    {"colordefalt=%u\n", &settings.colordefalt},
    {"\n", nullptr},
    {"; assign colors to file extensions.\n", nullptr},
    {"; You can add your extensions here, limited to 200 extentions\n", nullptr},
    {"; Wildcards are supported!!\n", nullptr},
};

enum { WRITE_LINE_CAP = 100 };   // the longest line written, 81 characters, and more

void write_fixed_lines(rt_file* file) {
    char line[WRITE_LINE_CAP];
    for (const fixed_line& fixed : fixed_lines) {
        if (fixed.field) {
            rt_format(line, sizeof line, fixed.text, static_cast<unsigned>(*fixed.field));
            rt_write_text(file, line);
        } else {
            rt_write_text(file, fixed.text);
        }
    }
}

void write_colour_lines(rt_file* file) {
    char line[WRITE_LINE_CAP];
    for (const ext_color* entry = default_ext_colors; entry->pattern[0]; ++entry) {
        rt_format(line, sizeof line, "%s=%u\n", entry->pattern, static_cast<unsigned>(entry->attr));
        rt_write_text(file, line);
    }
    rt_write_text(file, "\n");
    rt_write_text(file, "; assigned colors for levels in directory tree.\n");
    rt_write_text(file, "; Each line defines an additional level, limit=20\n");
    for (uint8_t level_color : default_tree_colors) {
        rt_format(line, sizeof line, ":%u\n", static_cast<unsigned>(level_color));
        rt_write_text(file, line);
    }
}

}  // namespace

// A file that exists is never opened for writing, whatever its state. When a write or the
// close fails (a full disk), the short file is removed again, so that a later run writes
// it whole instead of reading a cut one, and the failure is reported like a failed create.
int write_default_config(const char* path) {
    int error = rt_make_parent_folders(path);
    if (error) return error;
    rt_file* file = rt_open_create(path);
    if (!file) return rt_errno();
    write_fixed_lines(file);
    write_colour_lines(file);
    error = rt_close(file);
    if (error) rt_remove(path);
    return error;
}
