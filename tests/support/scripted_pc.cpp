// The scripted PC: BIOS data area, INT 10h, ports and video memory for the unit tests.
#include "support/scripted_pc.h"

#include <array>

#include "console/console.h"
#include "console/engine.h"
#include "console/pc_bios.h"
#include "console/text_engine.h"
#include "console/video_state.h"
#include "support/memory_screen.h"

namespace {

// The whole state of the one simulated machine. The BIOS services, the port and memory functions
// and the observers all work on it, and scripted_pc_reset replaces it as a whole.
struct pc_model {
    scripted_pc_config config;
    std::array<uint8_t, 256> bda{};
    std::vector<uint8_t> video_memory = std::vector<uint8_t>(0x10000);
    std::vector<uint8_t> bios_memory = std::vector<uint8_t>(0x10000);   // the screen when detached
    std::array<uint8_t, 32> crtc_mono{};
    std::array<uint8_t, 32> crtc_color{};
    // The last values written to the two index ports; they pick the register that the data port
    // next reads or writes.
    uint8_t index_mono = 0, index_color = 0;
    // One count for both status ports, so reads of either move the simulated retrace on.
    unsigned status_reads = 0;
    int tick_reads = 0;
    int scan_lines = 400;
    // Changed by a mode set, by the palette service and by a write to a mode-control port.
    bool blinking = true;
    uint8_t border = 0;
    bool refresh = true;
    int mode_control_writes = 0;
    bool interrupts = true;
    // Counted in bytes by pc_poke, so one word store adds two.
    int stores_enabled = 0, stores_disabled = 0;
    int bells = 0;
    std::vector<pc_video_call> calls;
};

// Built at the first use and then kept for the whole run, so the state passes from test to test
// unless scripted_pc_reset is called.
pc_model& pc() {
    static pc_model m;
    return m;
}

uint8_t lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
uint8_t hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
uint16_t word(uint8_t h, uint8_t l) { return static_cast<uint16_t>(h << 8 | l); }

// The low byte lies at the lower offset, as on the PC. offset must be at most 254, because nothing
// checks it here.
uint16_t bda_word(uint16_t offset) { return word(pc().bda[offset + 1], pc().bda[offset]); }
void set_bda_word(uint16_t offset, uint16_t value) {
    pc().bda[offset] = lo(value);
    pc().bda[offset + 1] = hi(value);
}

bool is(pc_adapter a) { return pc().config.adapter == a; }
bool ega_or_vga() { return is(pc_adapter::ega) || is(pc_adapter::vga); }

// The memory the BIOS shows and writes.
std::vector<uint8_t>& screen_memory() {
    return pc().config.video_memory_is_screen ? pc().video_memory : pc().bios_memory;
}

uint8_t mode() { return pc().bda[BDA_VIDEO_MODE]; }
uint8_t columns() { return pc().bda[BDA_COLUMNS]; }
// The data area keeps the row count less one, so 24 stands for 25 rows. A BIOS that does not keep
// the byte always gives 25.
uint8_t rows() { return pc().config.bda_rows ? static_cast<uint8_t>(pc().bda[BDA_ROWS_MINUS_ONE] + 1) : 25; }
uint8_t active_page() { return pc().bda[BDA_ACTIVE_PAGE]; }

// Index into the 64 KB of text memory of a page's cell.
size_t cell_index(uint8_t page, uint8_t col, uint8_t row) {
    // Monochrome text starts at B000h, the other modes at B800h, which is 8000h further on. In
    // mode 3 with a page size of 1000h, page 1, column 2, row 3 is at 8000h + 1000h + (3 * 80 + 2)
    // * 2 = 91E4h.
    size_t base = mode() == MODE_MONO_TEXT ? 0 : 0x8000;
    size_t at = base + static_cast<size_t>(page) * bda_word(BDA_PAGE_SIZE) +
                (static_cast<size_t>(row) * columns() + col) * 2;
    // Wraps inside the 64 KB array, so a position outside the screen still gives a valid index.
    return at & 0xFFFF;
}

// The row is in the high byte and the column in the low one. The mask keeps the page within the
// eight cursor words.
uint16_t page_cursor(uint8_t page) { return bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * (page & 7))); }

// The font height a mode set starts with. For the adapters that reach the switch it gives 25 rows
// each time: 200 / 8, 350 / 14 and 400 / 16.
uint8_t height_of_scan_lines() {
    if (is(pc_adapter::mda)) return 14;
    if (is(pc_adapter::cga) || is(pc_adapter::none)) return 8;
    switch (pc().scan_lines) {
    case 200: return 8;
    case 350: return 14;
    default: return 16;
    }
}

// The first scan line of the cursor is in the high byte and the last in the low one; a height of
// 16 gives 0D0Eh.
uint16_t default_shape(uint8_t height) {
    switch (height) {
    case 8: return 0x0607;
    case 14: return 0x0B0C;
    default: return word(static_cast<uint8_t>(height - 3), static_cast<uint8_t>(height - 2));
    }
}

// The data area after a text mode and font with that many rows.
void set_geometry(uint8_t height, uint8_t row_count) {
    pc_model& m = pc();
    // Uses columns(), so the column count must be in the data area before this runs.
    uint16_t bytes = static_cast<uint16_t>(row_count * columns() * 2);
    // Rounded up to a multiple of 256: 80 by 25 cells take 4000 bytes and give a page of 4096.
    set_bda_word(BDA_PAGE_SIZE, static_cast<uint16_t>((bytes + 0xFF) & ~0xFF));
    m.bda[BDA_ROWS_MINUS_ONE] = m.config.bda_rows ? static_cast<uint8_t>(row_count - 1) : 0;
    set_bda_word(BDA_CHAR_HEIGHT, m.config.bda_rows ? height : 0);
    set_bda_word(BDA_CURSOR_SHAPE, default_shape(height));
}

void clear_memory() {
    pc_model& m = pc();
    for (size_t i = 0; i < 0x10000; i += 2) {
        m.video_memory[i] = ' ';
        m.video_memory[i + 1] = 0x07;
        m.bios_memory[i] = ' ';
        m.bios_memory[i + 1] = 0x07;
    }
}

// Bit 7 of al is not part of the mode; it asks to keep the memory. 83h sets mode 3 and leaves the
// text where it is.
void set_mode(uint8_t al) {
    pc_model& m = pc();
    uint8_t new_mode = static_cast<uint8_t>(al & 0x7F);
    // The monochrome adapter has a single text mode, whatever was asked for.
    if (is(pc_adapter::mda)) new_mode = MODE_MONO_TEXT;
    m.bda[BDA_VIDEO_MODE] = new_mode;
    set_bda_word(BDA_COLUMNS, new_mode <= 1 ? 40 : 80);
    set_bda_word(BDA_PAGE_START, 0);
    for (uint16_t p = 0; p < PAGE_COUNT; ++p) set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * p), 0);
    m.bda[BDA_ACTIVE_PAGE] = 0;
    set_bda_word(BDA_CRTC_PORT, new_mode == MODE_MONO_TEXT ? CRTC_MONO : CRTC_COLOR);
    m.bda[BDA_MODE_CONTROL] = new_mode <= 1 ? 0x28 : 0x29;
    m.blinking = true;
    m.refresh = true;
    m.border = 0;
    // Comes after the mode and the columns are stored, since the page size is worked out from
    // them.
    set_geometry(height_of_scan_lines(), 25);
    if (!(al & 0x80)) clear_memory();
}

// Changes the geometry only, no glyphs are kept. Adapters without loadable fonts and unknown codes
// leave everything as it was.
void load_font(uint8_t code) {
    if (!ega_or_vga() && !is(pc_adapter::mcga)) return;
    uint8_t height;
    switch (code) {
    case FONT_8X14: height = 14; break;
    case FONT_8X8:
    case FONT_MCGA_8X8: height = 8; break;
    case FONT_8X16: height = 16; break;
    default: return;
    }
    // The rows follow from the scan lines, rounded down: 400 / 8 gives 50, 400 / 14 gives 28 and
    // 350 / 8 gives 43.
    set_geometry(height, static_cast<uint8_t>(pc().scan_lines / height));
}

// Moves a window of the active page up and fills the freed rows with spaces in attr. The corners
// are inclusive.
void scroll_up(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    std::vector<uint8_t>& mem = screen_memory();
    uint8_t page = active_page();
    int height = bottom - top + 1;
    // Zero lines means the whole window. With lines equal to the height, every source row falls
    // below bottom, so each row is blanked.
    if (lines == 0 || lines >= height) lines = static_cast<uint8_t>(height);
    // Runs downward so that each source row is read before it is overwritten. Scrolling rows 0 to
    // 24 by 1 copies row 1 to row 0 and so on, and blanks row 24.
    for (int row = top; row <= bottom; ++row) {
        int from = row + lines;
        for (int col = left; col <= right; ++col) {
            size_t to = cell_index(page, static_cast<uint8_t>(col), static_cast<uint8_t>(row));
            if (from <= bottom) {
                size_t src = cell_index(page, static_cast<uint8_t>(col), static_cast<uint8_t>(from));
                mem[to] = mem[src];
                mem[to + 1] = mem[src + 1];
            } else {
                mem[to] = ' ';
                mem[to + 1] = attr;
            }
        }
    }
}

// Writes CX copies of AL from the cursor of page BH onward. The cursor does not move, and a run
// longer than the row goes on in the next one.
void write_cells(dos_regs* r, bool with_attr) {
    std::vector<uint8_t>& mem = screen_memory();
    uint8_t page = hi(r->bx);
    uint16_t cursor = page_cursor(page);
    size_t at = cell_index(page, lo(cursor), hi(cursor));
    for (uint16_t i = 0; i < r->cx; ++i) {
        mem[(at + 2 * i) & 0xFFFF] = lo(r->ax);
        // Without with_attr the cells keep the attributes they had.
        if (with_attr) mem[(at + 2 * i + 1) & 0xFFFF] = lo(r->bx);
    }
}

// Dispatches on AH and hands results back in the registers, like the interrupt. A service not
// handled here changes nothing but the call list.
void video_service(dos_regs* r) {
    pc_model& m = pc();
    // Recorded before the service runs, so the list holds the registers as they were given and not
    // the answers.
    m.calls.push_back(pc_video_call{r->ax, r->bx, r->cx, r->dx});
    uint8_t al = lo(r->ax);
    switch (hi(r->ax)) {
    case VIDEO_SET_MODE: set_mode(al); break;
    case VIDEO_SET_SHAPE: set_bda_word(BDA_CURSOR_SHAPE, r->cx); break;
    case VIDEO_SET_POSITION:
        set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * (hi(r->bx) & 7)), r->dx);
        break;
    case VIDEO_GET_CURSOR:
        r->cx = bda_word(BDA_CURSOR_SHAPE);
        r->dx = page_cursor(hi(r->bx));
        break;
    case VIDEO_SELECT_PAGE:
        m.bda[BDA_ACTIVE_PAGE] = al;
        // The start offset follows the current page size: page 2 with pages of 4096 bytes starts
        // at 8192.
        set_bda_word(BDA_PAGE_START, static_cast<uint16_t>(al * bda_word(BDA_PAGE_SIZE)));
        break;
    case VIDEO_SCROLL_UP: scroll_up(al, hi(r->bx), hi(r->cx), lo(r->cx), hi(r->dx), lo(r->dx)); break;
    case VIDEO_READ_CELL: {
        uint8_t page = hi(r->bx);
        uint16_t cursor = page_cursor(page);
        size_t at = cell_index(page, lo(cursor), hi(cursor));
        // The attribute goes to AH and the character to AL.
        r->ax = word(screen_memory()[at + 1], screen_memory()[at]);
        break;
    }
    case VIDEO_WRITE_CELLS: write_cells(r, true); break;
    case VIDEO_WRITE_CHARS: write_cells(r, false); break;
    case VIDEO_SET_COLORS:
        // Only BH = 0 sets the border; the monochrome adapter ignores it.
        if (hi(r->bx) == 0 && !is(pc_adapter::mda)) m.border = lo(r->bx);
        break;
    case VIDEO_TELETYPE:
        // Just the bell is modelled: other characters are neither written nor do they move the
        // cursor.
        if (al == 7) ++m.bells;
        break;
    case VIDEO_GET_MODE:
        // AH gets the columns, AL the mode and BH the active page; BL goes back as it came.
        r->ax = word(columns(), mode());
        r->bx = word(active_page(), lo(r->bx));
        break;
    case VIDEO_PALETTE:
        if (!ega_or_vga()) break;
        if (al == PALETTE_SET_BORDER) m.border = hi(r->bx);
        if (al == PALETTE_BLINK) {
            m.blinking = lo(r->bx) != 0;
            // Keeps the data area's copy of the mode-control byte in step with the flag and leaves
            // its other bits alone.
            m.bda[BDA_MODE_CONTROL] = static_cast<uint8_t>((m.bda[BDA_MODE_CONTROL] & ~MODE_CONTROL_BLINK) |
                                                           (m.blinking ? MODE_CONTROL_BLINK : 0));
        }
        if (al == PALETTE_GET_BORDER && is(pc_adapter::vga)) r->bx = word(m.border, lo(r->bx));
        break;
    case VIDEO_CHARACTER_SET: load_font(al); break;
    case VIDEO_ALTERNATE:
        if (lo(r->bx) == ALT_EGA_INFO && ega_or_vga() && m.config.ega_info) {
            r->bx = word(m.config.ega_mono, 3);
            r->cx = m.config.ega_switches;
        } else if (is(pc_adapter::vga) && lo(r->bx) == ALT_SCAN_LINES) {
            // Only the number is stored. Rows and character height change at the next mode set or
            // font load, which read it.
            m.scan_lines = al == 0 ? 200 : al == 1 ? 350 : 400;
            // AL = 12h is how the BIOS says that it knows the function; on other adapters AL stays
            // as given.
            r->ax = word(hi(r->ax), 0x12);
        } else if (is(pc_adapter::vga) && lo(r->bx) == ALT_CURSOR_EMULATION) {
            // Bit 0 set means cursor emulation is off; the other bits of the byte are kept.
            m.bda[BDA_VIDEO_CONTROL] = static_cast<uint8_t>((m.bda[BDA_VIDEO_CONTROL] & ~1) | (al & 1));
            r->ax = word(hi(r->ax), 0x12);
        } else if (is(pc_adapter::vga) && lo(r->bx) == ALT_REFRESH) {
            // The sense is reversed: AL = 0 turns the refresh on.
            m.refresh = al == 0;
            r->ax = word(hi(r->ax), 0x12);
        }
        break;
    case VIDEO_COMBINATION:
        if (al == 0 && m.config.combination) {
            r->ax = word(hi(r->ax), COMBINATION_SUPPORTED);
            r->bx = word(m.config.combination_secondary, m.config.combination_primary);
        }
        break;
    default: break;
    }
}

bool crtc_present(uint16_t index_port) {
    return index_port == CRTC_MONO ? pc().config.crtc_mono : pc().config.crtc_color;
}

}  // namespace

// ---- the hardware layer of console/pc_bios.h ----

extern "C" void int_call(uint8_t number, dos_regs* regs) {
    // Other interrupts leave the registers as they are.
    if (number == INT_VIDEO) video_service(regs);
}

uint8_t pc_in(uint16_t port) {
    pc_model& m = pc();
    switch (port) {
    // A missing controller reads as FFh and drops writes, so a value written and read back tells
    // whether one is there.
    case CRTC_MONO + CRTC_DATA: return m.config.crtc_mono ? m.crtc_mono[m.index_mono & 31] : 0xFF;
    case CRTC_COLOR + CRTC_DATA: return m.config.crtc_color ? m.crtc_color[m.index_color & 31] : 0xFF;
    case CRTC_MONO + CRTC_STATUS:
    case CRTC_COLOR + CRTC_STATUS: {
        // The count stands still here, so a missing controller shows no retrace at all.
        if (!m.config.status_toggles || !crtc_present(static_cast<uint16_t>(port - CRTC_STATUS))) return 0;
        unsigned n = m.status_reads++;
        // Bit 0 is the lowest bit of the count and bit 3 is its bit 3: reads 0 to 7 give 0 and 1
        // in turn, reads 8 to 15 give 8 and 9. A loop waiting for either level of either bit
        // therefore ends.
        return static_cast<uint8_t>((n & 1) | (((n >> 3) & 1) << 3));
    }
    default: return 0xFF;
    }
}

void pc_out(uint16_t port, uint8_t value) {
    pc_model& m = pc();
    switch (port) {
    case CRTC_MONO: m.index_mono = value; break;
    case CRTC_COLOR: m.index_color = value; break;
    case CRTC_MONO + CRTC_DATA: if (m.config.crtc_mono) m.crtc_mono[m.index_mono & 31] = value; break;
    case CRTC_COLOR + CRTC_DATA: if (m.config.crtc_color) m.crtc_color[m.index_color & 31] = value; break;
    case CRTC_MONO + CRTC_MODE_CONTROL:
    case CRTC_COLOR + CRTC_MODE_CONTROL:
        ++m.mode_control_writes;
        // Sets the model's flags only; the copy at BDA_MODE_CONTROL stays as it was, unlike with
        // the palette service.
        m.blinking = value & MODE_CONTROL_BLINK;
        m.refresh = value & MODE_CONTROL_REFRESH;
        break;
    default: break;
    }
}

uint8_t pc_peek(uint16_t segment, uint16_t offset) {
    pc_model& m = pc();
    if (segment == BIOS_DATA_SEGMENT) {
        if (offset >= 0x100) return 0;
        // The count goes up before the byte is returned, so with ticks_every at 50 the 50th read
        // already sees the new tick. The byte wraps from 255 to 0 without a carry into the next
        // one.
        if (offset == BDA_TIMER_TICKS && ++m.tick_reads >= m.config.ticks_every) {
            m.tick_reads = 0;
            ++m.bda[BDA_TIMER_TICKS];
        }
        return m.bda[offset];
    }
    if (segment >= MONO_TEXT_SEGMENT && segment < MONO_TEXT_SEGMENT + 0x1000) {
        // Segment and offset are joined as on the PC: B800:0000 becomes 800h * 16 = 8000h. Sums
        // beyond 64 KB wrap to the start.
        return m.video_memory[((segment - MONO_TEXT_SEGMENT) * 16u + offset) & 0xFFFF];
    }
    return 0;
}

uint16_t pc_peek_word(uint16_t segment, uint16_t offset) {
    // The cast wraps the offset inside the segment, so a word at FFFFh takes its high byte from
    // offset 0.
    return word(pc_peek(segment, static_cast<uint16_t>(offset + 1)), pc_peek(segment, offset));
}

void pc_poke(uint16_t segment, uint16_t offset, uint8_t value) {
    pc_model& m = pc();
    if (segment == BIOS_DATA_SEGMENT) {
        if (offset < 0x100) m.bda[offset] = value;
        return;
    }
    if (segment >= MONO_TEXT_SEGMENT && segment < MONO_TEXT_SEGMENT + 0x1000) {
        // Goes to the video memory even when that is not the screen; the BIOS and scripted_pc_cell
        // then do not see it.
        m.video_memory[((segment - MONO_TEXT_SEGMENT) * 16u + offset) & 0xFFFF] = value;
        if (m.interrupts) ++m.stores_enabled;
        else ++m.stores_disabled;
    }
}

void pc_poke_word(uint16_t segment, uint16_t offset, uint16_t value) {
    pc_poke(segment, offset, lo(value));
    pc_poke(segment, static_cast<uint16_t>(offset + 1), hi(value));
}

// Offsets are in bytes, count is in words. The copy runs upward, so overlapping ranges come out
// right when to lies below from; the other way round it would read words it has just written.
void pc_copy_words(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        pc_poke_word(segment, static_cast<uint16_t>(to + 2 * i), pc_peek_word(segment, static_cast<uint16_t>(from + 2 * i)));
    }
}

void pc_fill_words(uint16_t segment, uint16_t to, uint16_t value, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) pc_poke_word(segment, static_cast<uint16_t>(to + 2 * i), value);
}

// Stops at count and not at a zero byte. Each character becomes one cell word with attr on top:
// 'A' in 07h is stored as 0741h.
void pc_write_text(uint16_t segment, uint16_t to, const char* bytes, uint16_t count, uint8_t attr) {
    for (uint16_t i = 0; i < count; ++i) {
        pc_poke_word(segment, static_cast<uint16_t>(to + 2 * i), word(attr, static_cast<uint8_t>(bytes[i])));
    }
}

void pc_copy_out(uint16_t segment, uint16_t to, const uint16_t* from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) pc_poke_word(segment, static_cast<uint16_t>(to + 2 * i), from[i]);
}

void pc_copy_in(uint16_t* to, uint16_t segment, uint16_t from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) to[i] = pc_peek_word(segment, static_cast<uint16_t>(from + 2 * i));
}

// The flag holds nothing back; it only decides which of the two store counters pc_poke raises.
void pc_disable_interrupts(void) { pc().interrupts = false; }
void pc_enable_interrupts(void) { pc().interrupts = true; }
// Returns at once, so simulated time passes only through reads of the tick byte and the status
// ports.
void pc_delay(uint16_t) {}

// ---- machines ----

scripted_pc_config scripted_pc_vga() { return scripted_pc_config{}; }

// Switch setting 9 makes scripted_pc_reset choose 350 scan lines, so this machine starts with a
// font 14 lines high.
scripted_pc_config scripted_pc_ega() {
    scripted_pc_config c;
    c.adapter = pc_adapter::ega;
    c.combination = false;
    c.ega_switches = 9;
    return c;
}

scripted_pc_config scripted_pc_cga() {
    scripted_pc_config c;
    c.adapter = pc_adapter::cga;
    c.combination = false;
    c.ega_info = false;
    return c;
}

scripted_pc_config scripted_pc_mda() {
    scripted_pc_config c;
    c.adapter = pc_adapter::mda;
    c.combination = false;
    c.ega_info = false;
    c.crtc_mono = true;
    c.crtc_color = false;
    // The port and the mode are set along with the adapter, because scripted_pc_reset writes this
    // port over the one the mode set chose.
    c.bda_crtc_port = CRTC_MONO;
    c.mode = MODE_MONO_TEXT;
    return c;
}

// The scan lines are settled first because the mode set derives the font height from them. The
// single values of config come after it, since it would overwrite them with its defaults.
void scripted_pc_reset(const scripted_pc_config& config) {
    pc_model& m = pc();
    m = pc_model();
    m.config = config;
    m.bda.fill(0);
    m.bda[BDA_VIDEO_CONTROL] = config.video_control;
    if (is(pc_adapter::ega)) {
        uint8_t sw = static_cast<uint8_t>(config.ega_switches & 0x0F);
        // Settings 6 and up count like those six lower, so 9 and 3 both give 350 lines; the rest
        // give 200.
        if (sw >= 6) sw = static_cast<uint8_t>(sw - 6);
        m.scan_lines = sw == 3 ? 350 : 200;
    } else if (is(pc_adapter::vga)) {
        m.scan_lines = config.scan_lines_400 ? 400 : 200;
    } else if (is(pc_adapter::mda)) {
        m.scan_lines = 350;
    } else if (is(pc_adapter::mcga)) {
        m.scan_lines = 400;
    } else {
        m.scan_lines = 200;
    }
    set_mode(config.mode);
    if (config.rows && config.rows != 25) {
        // The font height comes from the wanted rows: 50 rows on 400 lines make it 8. Zero rows
        // means the usual 25.
        uint8_t height = static_cast<uint8_t>(m.scan_lines / config.rows);
        set_geometry(height, config.rows);
    }
    set_bda_word(BDA_CRTC_PORT, config.bda_crtc_port);
    m.bda[BDA_MODE_CONTROL] = config.mode_control;
    m.blinking = config.mode_control & MODE_CONTROL_BLINK;
    m.border = config.border;
    // Comes after set_geometry, which stores the default shape; a shape of 0 keeps that default.
    if (config.shape) set_bda_word(BDA_CURSOR_SHAPE, config.shape);
    m.bda[BDA_ACTIVE_PAGE] = config.page;
    // Needs the final page size, so it follows any change of the geometry.
    set_bda_word(BDA_PAGE_START, static_cast<uint16_t>(config.page * bda_word(BDA_PAGE_SIZE)));
    set_bda_word(static_cast<uint16_t>(BDA_CURSOR_POSITIONS + 2 * (config.page & 7)), config.cursor);
    for (size_t i = 0; i < 0x10000; i += 2) {
        m.video_memory[i] = ' ';
        m.video_memory[i + 1] = config.fill_attr;
        m.bios_memory[i] = ' ';
        m.bios_memory[i + 1] = config.fill_attr;
        // Zeros differ from the spaces on the screen, so reading the video memory shows that it is
        // not what the BIOS displays.
        if (!config.video_memory_is_screen && !config.hidden_memory_matches) {
            m.video_memory[i] = 0;
            m.video_memory[i + 1] = 0;
        }
    }
    m.calls.clear();
    video_state_reset();
    text_engine_reset();
}

void scripted_pc_start(const scripted_pc_config& config) {
    scripted_pc_reset(config);
    memory_screen_config screen;
    screen.pc_writer = true;
    memory_screen_reset(screen);
    console_note_attribute();
    console_init();
}

// ---- observation ----

pc_cell scripted_pc_cell(uint8_t col, uint8_t row) {
    size_t at = cell_index(active_page(), col, row);
    return pc_cell{screen_memory()[at], screen_memory()[at + 1]};
}

// Changes the screen behind the program's back: no INT 10h call is recorded and no store is
// counted.
void scripted_pc_put(uint8_t col, uint8_t row, uint8_t character, uint8_t attr) {
    size_t at = cell_index(active_page(), col, row);
    screen_memory()[at] = character;
    screen_memory()[at + 1] = attr;
    // Keeps the hidden memory an exact copy when the test asked for one.
    if (!pc().config.video_memory_is_screen && pc().config.hidden_memory_matches) {
        pc().video_memory[at] = character;
        pc().video_memory[at + 1] = attr;
    }
}

// The row is as long as the screen is wide, trailing spaces included.
std::string scripted_pc_row_text(uint8_t row) {
    std::string text;
    for (uint8_t col = 0; col < columns(); ++col) text += static_cast<char>(scripted_pc_cell(col, row).character);
    return text;
}

std::vector<uint8_t> scripted_pc_row_attrs(uint8_t row) {
    std::vector<uint8_t> attrs;
    for (uint8_t col = 0; col < columns(); ++col) attrs.push_back(scripted_pc_cell(col, row).attr);
    return attrs;
}

uint8_t scripted_pc_columns() { return columns(); }
uint8_t scripted_pc_rows() { return rows(); }
uint8_t scripted_pc_char_height() { return lo(bda_word(BDA_CHAR_HEIGHT)); }
int scripted_pc_scan_lines() { return pc().scan_lines; }
uint8_t scripted_pc_bda(uint16_t offset) { return pc().bda[offset & 0xFF]; }
uint16_t scripted_pc_bda_word(uint16_t offset) { return bda_word(offset); }
uint16_t scripted_pc_cursor() { return page_cursor(active_page()); }
uint16_t scripted_pc_shape() { return bda_word(BDA_CURSOR_SHAPE); }
bool scripted_pc_blinking() { return pc().blinking; }
uint8_t scripted_pc_border() { return pc().border; }
bool scripted_pc_refresh() { return pc().refresh; }
int scripted_pc_mode_control_writes() { return pc().mode_control_writes; }
// The live list and not a copy: later calls are added to it, and a clear or a reset empties it.
const std::vector<pc_video_call>& scripted_pc_calls() { return pc().calls; }

int scripted_pc_calls_of(uint8_t service) {
    int n = 0;
    for (const pc_video_call& call : pc().calls) n += hi(call.ax) == service;
    return n;
}

// Lets a test count only the calls that follow. The bell and store counters go on.
void scripted_pc_clear_calls() { pc().calls.clear(); }
int scripted_pc_bells() { return pc().bells; }
int scripted_pc_stores_enabled() { return pc().stores_enabled; }
int scripted_pc_stores_disabled() { return pc().stores_disabled; }
bool scripted_pc_interrupts_enabled() { return pc().interrupts; }
