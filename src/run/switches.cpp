// The switch letters: each toggles a settings field or sets it to a value.
#include "run/args.h"
#include "settings/settings.h"

namespace {

// TOGGLE depends on what the field already holds, so giving the letter twice cancels out; SET does
// not, so repeating it changes nothing.
enum switch_action : uint8_t { TOGGLE, SET };

struct switch_row {
    char letter;
    // A pointer to member, so one loop can write any field of the record, provided the field is a
    // uint8_t.
    uint8_t settings_record::*field;
    switch_action action;
    uint8_t value;   // the value a SET stores
};

// Letters that share a field (format, sort, list_mode) override one another: after "ns" the sort
// is SORT_SIZE. 'o' has no row because apply_switch handles it before the search.
const switch_row switch_table[] = {
    {'1', &settings_record::format, SET, FORMAT_ONE_COLUMN},
    {'2', &settings_record::format, SET, FORMAT_TWO_COLUMNS},
    {'3', &settings_record::format, SET, FORMAT_THREE_COLUMNS},
    {'4', &settings_record::format, SET, FORMAT_FOUR_COLUMNS},
    {'5', &settings_record::ega_keep, TOGGLE, 0},
    {'6', &settings_record::format, SET, FORMAT_SIX_COLUMNS},
    {'?', &settings_record::help_screen, SET, 1},
    {'a', &settings_record::show_all, TOGGLE, 0},
    {'b', &settings_record::batch_mode, TOGGLE, 0},
    {'c', &settings_record::clear, TOGGLE, 0},
    {'d', &settings_record::list_mode, SET, LIST_TREE},
    {'e', &settings_record::sort, SET, SORT_EXTENSION},
    {'f', &settings_record::list_mode, SET, LIST_FILES_ONLY},
    {'g', &settings_record::dir_first, TOGGLE, 0},
    {'h', &settings_record::horz, TOGGLE, 0},
    {'i', &settings_record::drive_summary, TOGGLE, 0},
    {'j', &settings_record::low_ascii, TOGGLE, 0},
    {'k', &settings_record::color, TOGGLE, 0},
    {'l', &settings_record::long_names_enabled, TOGGLE, 0},
    {'m', &settings_record::minimize, TOGGLE, 0},
    {'n', &settings_record::sort, SET, SORT_NAME},
    {'p', &settings_record::pause, TOGGLE, 0},
    {'q', &settings_record::by_extension, TOGGLE, 0},
    {'r', &settings_record::reverse, TOGGLE, 0},
    {'s', &settings_record::sort, SET, SORT_SIZE},
    {'t', &settings_record::sort, SET, SORT_DATE},
    {'u', &settings_record::ucase, TOGGLE, 0},
    {'v', &settings_record::info_screen, SET, 1},
    {'w', &settings_record::showSHRfiles, TOGGLE, 0},
    {'x', &settings_record::exec_only, TOGGLE, 0},
    {'z', &settings_record::sort, SET, SORT_NONE},
};

// 'o' takes the date choice from the next character and uses it up, unless that
// character ends the cluster.
unsigned apply_date_option(const char* position) {
    char next = position[1];
    if (next == ' ' || next == '\r' || next == 0) {
        settings.fdate_option = DATE_LAST_WRITE;
        return 1;
    }
    // Any character other than '1' or '2' also means last write and is still used up: "o1s" leaves
    // 's' to be read next, but in "on" the 'n' never sets the sort.
    settings.fdate_option = next == '1' ? DATE_LAST_ACCESS : next == '2' ? DATE_CREATION : DATE_LAST_WRITE;
    return 2;
}

}  // namespace

// Returns how many characters were used, counted from position. A letter without a row changes no
// setting and still counts as 1; matching is case-sensitive.
unsigned apply_switch(const char* position) {
    char letter = *position;
    if (letter == 'o') return apply_date_option(position);
    for (const switch_row& row : switch_table) {
        if (row.letter != letter) continue;
        uint8_t& field = settings.*row.field;
        // The XOR flips only the lowest bit, so a toggled field has to hold 0 or 1: a 2 would
        // become 3, not 0.
        field = row.action == TOGGLE ? static_cast<uint8_t>(field ^ 1) : row.value;
        break;
    }
    return 1;
}
