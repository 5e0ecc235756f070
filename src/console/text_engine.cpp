// The PC text output engine: the writers, scrolling, the hardware cursor and the second
// half of console_init, under the console engine.
#include "console/text_engine.h"

#include "console/console.h"
#include "console/engine.h"
#include "console/pc_bios.h"
#include "console/video_state.h"
#include "rt/rt.h"

namespace {

constexpr pc_console_state initial_console = {SCREEN_COLUMNS, 0xFFFF, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

pc_console_state pc_console = initial_console;

namespace {

enum : uint8_t {
    BELL = 7,
    BLANK = ' ',
    TEST_ROW = 1,              // the direct-video test and the first attributes use row 1, column 0
};

const uint16_t RETRACE_POLL_LIMIT = 0xFFFF;   // polls of one retrace wait at most

uint8_t page_index(void) { return static_cast<uint8_t>(video.page & (PAGE_COUNT - 1)); }

uint16_t status_port(void) { return static_cast<uint16_t>(video.crtc_port + CRTC_STATUS); }

bool timed(void) { return video.retrace_mode == RETRACE_WAIT; }

// The retrace writer's wait, with interrupts off: a vertical retrace (bits 0 and 3 both
// set) allows an access at once; during the display (both clear) the next horizontal
// retrace is awaited. Each poll loop is bounded, so a dead status port cannot hang.
void wait_retrace(void) {
    uint16_t port = status_port();
    uint8_t status = 0;
    for (uint16_t polls = 0; polls < RETRACE_POLL_LIMIT; ++polls) {
        status = pc_in(port);
        bool retrace = status & STATUS_RETRACE, vertical = status & STATUS_VERTICAL;
        if (retrace == vertical) break;
    }
    if (status & STATUS_VERTICAL) return;
    for (uint16_t polls = 0; polls < RETRACE_POLL_LIMIT; ++polls) {
        if (pc_in(port) & STATUS_RETRACE) return;
    }
}

// The direct-video test's wait: the start of a horizontal retrace.
void wait_retrace_start(void) {
    uint16_t port = status_port();
    for (uint16_t polls = 0; polls < RETRACE_POLL_LIMIT && (pc_in(port) & STATUS_RETRACE); ++polls) {
    }
    for (uint16_t polls = 0; polls < RETRACE_POLL_LIMIT && !(pc_in(port) & STATUS_RETRACE); ++polls) {
    }
}

// The offset of (col, row): one step of two bytes from the cell before, else computed.
uint16_t cell_at(uint8_t col, uint8_t row) {
    uint16_t offset;
    if (pc_console.cell_offset != UNKNOWN_WORD && row == pc_console.offset_row &&
        col == pc_console.offset_col) {
        offset = pc_console.cell_offset;
    } else if (pc_console.cell_offset != UNKNOWN_WORD && row == pc_console.offset_row &&
               col == static_cast<uint8_t>(pc_console.offset_col + 1)) {
        offset = static_cast<uint16_t>(pc_console.cell_offset + 2);
    } else {
        offset = cell_offset_of(col, row);
    }
    pc_console.cell_offset = offset;
    pc_console.offset_col = col;
    pc_console.offset_row = row;
    return offset;
}

void forget_cell(void) { pc_console.cell_offset = UNKNOWN_WORD; }

// The hardware cursor to an absolute position (row high, column low), unless the BIOS
// already has it for the page.
void bios_position(uint16_t position) {
    pc_console.last_position = position;
    if (video.position_cache[page_index()] == position) return;
    dos_regs regs = video_call(VIDEO_SET_POSITION, 0);
    regs.bx = make_word(video.page, 0);
    regs.dx = position;
    video_int(&regs);
    video.position_cache[page_index()] = position;
}

void bios_shape(uint16_t shape) {
    if (video.shape_cache == shape) return;
    dos_regs regs = video_call(VIDEO_SET_SHAPE, 0);
    regs.cx = shape;
    video_int(&regs);
    video.shape_cache = shape;
}

// count cells of one character and attribute at the hardware cursor (10/09).
void bios_cells(uint8_t character, uint8_t attr, uint16_t count) {
    dos_regs regs = video_call(VIDEO_WRITE_CELLS, character);
    regs.bx = make_word(video.page, attr);
    regs.cx = count;
    video_int(&regs);
}

void bios_chars(uint8_t character) {
    dos_regs regs = video_call(VIDEO_WRITE_CHARS, character);
    regs.bx = make_word(video.page, 0);
    regs.cx = 1;
    video_int(&regs);
}

uint8_t read_video_char(uint16_t offset) {
    if (!timed()) return pc_peek(video.text_segment, offset);
    pc_disable_interrupts();
    wait_retrace_start();
    uint8_t value = pc_peek(video.text_segment, offset);
    pc_enable_interrupts();
    return value;
}

// The BIOS path of scroll_area: service 06h on the console's page, shown for the call.
void bios_scroll(uint8_t lines, uint8_t fill) {
    if (lines > console.area_rows - 1) lines = 0;
    dos_regs regs = video_call(VIDEO_GET_MODE, 0);
    video_int(&regs);
    uint8_t shown = high(regs.bx);
    if (shown != video.page) {
        regs = video_call(VIDEO_SELECT_PAGE, video.page);
        video_int(&regs);
    }
    regs = video_call(VIDEO_SCROLL_UP, lines);
    regs.bx = make_word(fill, 0);
    regs.cx = 0;
    regs.dx = make_word(static_cast<uint8_t>(console.area_rows - 1), static_cast<uint8_t>(console.area_cols - 1));
    video_int(&regs);
    if (shown != video.page) {
        regs = video_call(VIDEO_SELECT_PAGE, shown);
        video_int(&regs);
    }
}

// One cell moved or filled on the retrace-timed path (interrupts already off).
void timed_move(uint16_t to, uint16_t from) {
    wait_retrace();
    uint16_t cell = pc_peek_word(video.text_segment, from);
    wait_retrace();
    pc_poke_word(video.text_segment, to, cell);
}

void timed_fill(uint16_t to, uint16_t cell) {
    wait_retrace();
    pc_poke_word(video.text_segment, to, cell);
}

// count copies of cell from offset to on: each in a retrace of its own where the adapter
// snows, else all at once.
void fill_cells(uint16_t to, uint16_t cell, uint8_t count) {
    if (timed()) {
        pc_disable_interrupts();
        for (uint8_t i = 0; i < count; ++i) timed_fill(static_cast<uint16_t>(to + 2 * i), cell);
        pc_enable_interrupts();
    } else {
        pc_fill_words(video.text_segment, to, cell, count);
    }
}

// The hardware cursor on (col, row) with the console's shape, or hidden below the
// screen; the BIOS is called only for what its caches do not hold.
void show_cursor(uint8_t col, uint8_t row, bool visible) {
    if (col < console.area_cols && row < console.area_rows) {
        cell_at(col, row);
    } else {
        forget_cell();
    }
    uint16_t shape;
    if (!visible) {
        shape = static_cast<uint16_t>(pc_console.shape | SHAPE_CURSOR_OFF);
        bios_shape(shape);
        bios_position(make_word(console.area_rows, 0));
    } else {
        bios_position(make_word(row, col));
        shape = pc_console.shape;
        bios_shape(shape);
    }
    pc_console.shown_shape = shape;
}

// ---- the held screen ----
// While the console scrolls faster than the BIOS timer ticks (a second scroll within the
// tick of the one before, on the direct writer), the screen is held in a copy in memory
// whose rows form a ring, so that a scroll moves no cells; video memory and the hardware
// cursor get the copy as a whole once the tick has changed, at every wait for a key, at
// console_flush and at the end. A listing that scrolls line after line then draws full
// screens some 18 times a second instead of moving the whole screen for every line.

struct held_screen {
    uint16_t* cells;          // rows x cols cells, ring rows; null while nothing is held
    uint8_t   top;            // the ring row that shows as screen row 0
    uint16_t  tick;           // timer tick when the hold began
    uint8_t   cursor_col;     // the cursor the console asked for meanwhile
    uint8_t   cursor_row;
    bool      cursor_visible;
};

held_screen hold = {nullptr, 0, 0, 0, 0, false};
uint16_t last_scroll_tick = 0;   // timer tick of the last scroll on the direct writer
bool scrolled = false;           // a scroll has been made since the last start

uint16_t timer_tick(void) { return pc_peek_word(BIOS_DATA_SEGMENT, BDA_TIMER_TICKS); }

bool can_hold(void) {
    return video.output_method == OUTPUT_DIRECT && !timed() && pc_console.row_pitch == console.area_cols;
}

uint16_t* held_row(uint8_t row) {
    unsigned ring_row = (static_cast<unsigned>(hold.top) + row) % console.area_rows;
    return hold.cells + ring_row * console.area_cols;
}

void held_fill(uint8_t col, uint8_t row, uint16_t cell, unsigned count) {
    uint16_t* at = held_row(row) + col;
    for (unsigned i = 0; i < count; ++i) at[i] = cell;
}

// The screen into the copy; false when the heap has no room for it.
bool begin_hold(void) {
    unsigned cols = console.area_cols, rows = console.area_rows;
    hold.cells = static_cast<uint16_t*>(rt_alloc(cols * rows * sizeof(uint16_t)));
    if (!hold.cells) return false;
    pc_copy_in(hold.cells, video.text_segment, cell_offset_of(0, 0), static_cast<uint16_t>(cols * rows));
    hold.top = 0;
    hold.tick = timer_tick();
    hold.cursor_col = console.cursor_col;
    hold.cursor_row = console.cursor_row;
    hold.cursor_visible = false;
    return true;
}

// The copy to video memory in screen order (the ring's rows from top on, then those before).
void show_held(void) {
    unsigned cols = console.area_cols;
    unsigned below = static_cast<unsigned>(console.area_rows - hold.top);
    pc_copy_out(video.text_segment, cell_offset_of(0, 0), hold.cells + hold.top * cols,
                static_cast<uint16_t>(below * cols));
    if (hold.top) {
        pc_copy_out(video.text_segment, cell_offset_of(0, static_cast<uint8_t>(below)), hold.cells,
                    static_cast<uint16_t>(hold.top * cols));
    }
}

// Shows what is held and lets go of it: the cells, then the hardware cursor.
void end_hold(void) {
    if (!hold.cells) return;
    show_held();
    rt_free(hold.cells);
    hold.cells = nullptr;
    video.position_cache[page_index()] = UNKNOWN_WORD;
    show_cursor(hold.cursor_col, hold.cursor_row, hold.cursor_visible);
}

// A scroll of the direct writer into the held copy, holding the screen when the scroll
// before came within the same tick. False: the scroll goes to video memory.
bool held_scroll(uint8_t lines, uint8_t fill) {
    uint16_t tick = timer_tick();
    bool burst = scrolled && tick == last_scroll_tick;
    last_scroll_tick = tick;
    scrolled = true;
    if (!hold.cells && !(burst && can_hold() && begin_hold())) return false;
    uint8_t rows = console.area_rows;
    uint16_t blank = make_word(fill, BLANK);
    if (lines == 0 || lines >= rows) {
        for (unsigned i = 0; i < static_cast<unsigned>(rows) * console.area_cols; ++i) hold.cells[i] = blank;
        return true;
    }
    hold.top = static_cast<uint8_t>((hold.top + lines) % rows);
    for (uint8_t row = static_cast<uint8_t>(rows - lines); row < rows; ++row) {
        held_fill(0, row, blank, console.area_cols);
    }
    return true;
}

// The direct path of scroll_area: rows moved up in video memory, the bottom rows blanked.
void direct_scroll(uint8_t lines, uint8_t fill) {
    uint8_t rows = console.area_rows, cols = console.area_cols;
    if (lines == 0 || lines > rows) lines = rows;
    uint16_t blank = make_word(fill, BLANK);
    // Rows that follow each other without a gap in video memory move as one block.
    if (!timed() && pc_console.row_pitch == cols) {
        uint16_t words = static_cast<uint16_t>((rows - lines) * cols);
        if (words) pc_copy_words(video.text_segment, cell_offset_of(0, 0), cell_offset_of(0, lines), words);
        pc_fill_words(video.text_segment, cell_offset_of(0, static_cast<uint8_t>(rows - lines)), blank,
                      static_cast<uint16_t>(lines * cols));
        return;
    }
    for (uint8_t row = lines; row < rows; ++row) {
        uint16_t to = cell_offset_of(0, static_cast<uint8_t>(row - lines));
        uint16_t from = cell_offset_of(0, row);
        if (timed()) {
            pc_disable_interrupts();
            for (uint8_t col = 0; col < cols; ++col) {
                timed_move(static_cast<uint16_t>(to + 2 * col), static_cast<uint16_t>(from + 2 * col));
            }
            pc_enable_interrupts();
        } else {
            pc_copy_words(video.text_segment, to, from, cols);
        }
    }
    for (uint8_t row = static_cast<uint8_t>(rows - lines); row < rows; ++row) {
        fill_cells(cell_offset_of(0, row), blank, cols);
    }
}

}  // namespace

void text_engine_reset(void) {
    pc_console = initial_console;
    rt_free(hold.cells);
    hold.cells = nullptr;
    scrolled = false;
}

uint16_t cell_offset_of(uint8_t col, uint8_t row) {
    uint16_t cell = static_cast<uint16_t>(row * pc_console.row_pitch + col);
    return static_cast<uint16_t>(video.page_start + cell * 2);
}

void put_cell(uint8_t col, uint8_t row, uint8_t character, uint8_t attr) {
    if (hold.cells) {
        held_row(row)[col] = make_word(attr, character);
        return;
    }
    if (video.output_method != OUTPUT_DIRECT) {
        bios_position(make_word(row, col));
        bios_cells(character, attr, 1);
        return;
    }
    uint16_t offset = cell_at(col, row);
    uint16_t cell = make_word(attr, character);
    if (timed()) {
        pc_disable_interrupts();
        wait_retrace();
        pc_poke_word(video.text_segment, offset, cell);
        pc_enable_interrupts();
    } else {
        pc_poke_word(video.text_segment, offset, cell);
    }
}

void sync_cursor(uint8_t col, uint8_t row, bool visible) {
    if (!hold.cells) return show_cursor(col, row, visible);
    hold.cursor_col = col;
    hold.cursor_row = row;
    hold.cursor_visible = visible;
    if (timer_tick() != hold.tick) end_hold();
}

void scroll_area(uint8_t lines, uint8_t fill) {
    if (console.area_cols == 0 || console.area_rows == 0) return;
    if (video.output_method != OUTPUT_DIRECT || (timed() && video.page == video.shown_page)) {
        bios_scroll(lines, fill);
    } else if (!held_scroll(lines, fill)) {
        direct_scroll(lines, fill);
    }
}

void test_direct_video(uint8_t character) {
    uint16_t offset = cell_offset_of(0, TEST_ROW);
    if (read_video_char(offset) != character) {
        video.output_method = OUTPUT_BIOS_FORCED;
        return;
    }
    uint8_t changed = static_cast<uint8_t>(character + 1);
    bios_chars(changed);
    bool mirrored = read_video_char(offset) == changed;
    bios_chars(character);
    video.output_method = mirrored ? OUTPUT_DIRECT : OUTPUT_BIOS_FORCED;
}

// ---- the writer of engine.h ----

void pc_writer_start(screen_start* start, bool first) {
    end_hold();
    scrolled = false;
    capture_display_state(!pc_console.rows_switched);
    pc_console.rows_switched = 0;
    pc_console.row_pitch = video.requested_cols;
    forget_cell();
    pc_console.shape = 0;

    dos_regs regs = video_call(VIDEO_GET_CURSOR, 0);
    regs.bx = make_word(video.page, 0);
    video_int(&regs);
    uint16_t hardware_shape = regs.cx;
    start->cursor_row = high(regs.dx);
    start->cursor_col = low(regs.dx);

    start->cell_attr = console.fill_attr;
    if (first || video.output_method == OUTPUT_UNDETERMINED) {
        regs = video_call(VIDEO_SET_POSITION, 0);
        regs.bx = make_word(video.page, 0);
        regs.dx = make_word(TEST_ROW, 0);
        video_int(&regs);
        regs = video_call(VIDEO_READ_CELL, 0);
        regs.bx = make_word(video.page, 0);
        video_int(&regs);
        start->cell_attr = high(regs.ax);
        if (video.output_method == OUTPUT_UNDETERMINED) test_direct_video(low(regs.ax));
    }

    start->cursor_off = (hardware_shape & SHAPE_CURSOR_OFF) ? 1 : 0;
    cursor_shapes shapes = to_logical_shape(hardware_shape);
    pc_console.shape = shapes.physical;
    uint16_t kept = pc_console.logical_shape;
    pc_console.logical_shape =
        (kept != 0 && to_physical_shape(kept) == shapes.physical) ? kept : shapes.logical;

    start->columns = video.cols;
    start->rows = video.rows;
    start->intensity = video.intensity;
    video.position_cache[page_index()] = UNKNOWN_WORD;
    video.shape_cache = UNKNOWN_WORD;
}

uint8_t pc_writer_note_attribute(void) {
    dos_regs regs = video_call(VIDEO_READ_CELL, 0);
    video_int(&regs);
    return high(regs.ax);
}

int8_t pc_writer_adapter(void) {
    uint8_t adapter = detect_adapter().primary.adapter;
    if (adapter == ADAPTER_UNKNOWN) return ADAPTER_NONE;
    return static_cast<int8_t>(adapter);
}

int pc_writer_set_rows(uint8_t columns, uint8_t rows) {
    end_hold();
    if (switch_rows(columns, rows) != 0) return -1;
    pc_console.rows_switched = 1;
    forget_cell();
    return 0;
}

void pc_writer_use_bios(void) {
    end_hold();
    if (video.output_method != OUTPUT_BIOS_FORCED) video.output_method = OUTPUT_BIOS_ASKED;
}

void pc_writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr) {
    put_cell(col, row, static_cast<uint8_t>(character->text[0]), attr);
}

// A run of cells: one block store on the direct writer, cell by cell on the others.
void pc_writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr) {
    if (count == 0) return;
    if (hold.cells) {
        uint16_t* at = held_row(row) + col;
        for (uint8_t i = 0; i < count; ++i) at[i] = make_word(attr, static_cast<uint8_t>(bytes[i]));
        return;
    }
    if (video.output_method != OUTPUT_DIRECT || timed()) {
        for (uint8_t i = 0; i < count; ++i) {
            put_cell(static_cast<uint8_t>(col + i), row, static_cast<uint8_t>(bytes[i]), attr);
        }
        return;
    }
    uint16_t offset = cell_at(col, row);
    pc_write_text(video.text_segment, offset, bytes, count, attr);
    pc_console.cell_offset = static_cast<uint16_t>(offset + 2 * (count - 1));
    pc_console.offset_col = static_cast<uint8_t>(col + count - 1);
}

void pc_writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr) {
    if (hold.cells) return held_fill(col, row, make_word(attr, BLANK), count);
    if (video.output_method != OUTPUT_DIRECT) {
        bios_position(make_word(row, col));
        bios_cells(BLANK, attr, count);
        video.position_cache[page_index()] = UNKNOWN_WORD;
        video.shape_cache = UNKNOWN_WORD;
        bool inside = console.cursor_col < console.area_cols && console.cursor_row < console.area_rows;
        sync_cursor(console.cursor_col, console.cursor_row, inside && !console.cursor_hidden);
        return;
    }
    fill_cells(cell_at(col, row), make_word(attr, BLANK), count);
}

void pc_writer_scroll(uint8_t lines, uint8_t attr) { scroll_area(lines, attr); }

void pc_writer_cursor(uint8_t col, uint8_t row, bool visible) { sync_cursor(col, row, visible); }

void pc_writer_flush(void) { end_hold(); }

void pc_writer_bell(void) {
    end_hold();
    dos_regs regs = video_call(VIDEO_TELETYPE, BELL);
    regs.bx = make_word(video.page, 0);
    video_int(&regs);
}
