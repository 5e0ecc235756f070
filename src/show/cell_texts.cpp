// The texts a listing cell is made of: attribute letters, month names, the decoded date
// and time, and the colour rules shared by every cell.
#include "settings/settings.h"
#include "rt/rt.h"
#include "show/cells.h"

// Letters a, d, s, h, r for the archive, directory, system, hidden and read-only bits,
// "_" for a clear bit; the volume-label bit (08h) is not shown.
const char attribute_text[64][ATTRIBUTE_TEXT_CAP] = {
    "_____", "____r", "___h_", "___hr", "__s__", "__s_r", "__sh_", "__shr",  // 00h
    "_____", "____r", "___h_", "___hr", "__s__", "__s_r", "__sh_", "__shr",  // 08h
    "_d___", "_d__r", "_d_h_", "_d_hr", "_ds__", "_ds_r", "_dsh_", "_dshr",  // 10h
    "_d___", "_d__r", "_d_h_", "_d_hr", "_ds__", "_ds_r", "_dsh_", "_dshr",  // 18h
    "a____", "a___r", "a__h_", "a__hr", "a_s__", "a_s_r", "a_sh_", "a_shr",  // 20h
    "a____", "a___r", "a__h_", "a__hr", "a_s__", "a_s_r", "a_sh_", "a_shr",  // 28h
    "ad___", "ad__r", "ad_h_", "ad_hr", "ads__", "ads_r", "adsh_", "adshr",  // 30h
    "ad___", "ad__r", "ad_h_", "ad_hr", "ads__", "ads_r", "adsh_", "adshr",  // 38h
};

const char* const month_names[12] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

namespace {

const uint8_t SHR_BITS = 0x07;         // system, hidden, read-only
const uint8_t INTENSITY_BIT = 0x08;    // foreground intensity of a text attribute

}  // namespace

// A damaged date can hold a month of 0 or 13 to 15; it shows as "???" of the same width.
const char* month_name(unsigned month) {
    if (month < 1 || month > 12) return "???";
    return month_names[month - 1];
}

entry_stamp decode_stamp(uint16_t date, uint16_t time) {
    entry_stamp stamp;
    stamp.day = date & 0x1Fu;
    stamp.month = (date >> 5) & 0x0Fu;
    stamp.year = 1980u + (date >> 9);
    stamp.hours = time >> 11;
    stamp.minutes = (time >> 5) & 0x3Fu;
    stamp.seconds = (time & 0x1Fu) * 2u;
    return stamp;
}

uint8_t name_color_of(const file_entry* entry) {
    uint8_t shr = static_cast<uint8_t>(entry->attr & SHR_BITS);
    if (shr && settings.showSHRfiles) return static_cast<uint8_t>(settings.colorSHR | shr);
    return entry->is_dir ? settings.colordir : entry->name_color;
}

uint8_t suffix_color(void) { return static_cast<uint8_t>(settings.colorsize ^ INTENSITY_BIT); }

unsigned text_columns(const char* text) {
    return static_cast<unsigned>(rt_text_columns(text, rt_strlen(text)));
}
