// The in-memory screen: the console engine's writer for the unit tests.
#include "support/memory_screen.h"

#include <deque>
#include <utility>

#include "console/engine.h"
#include "console/text_engine.h"

namespace {

// Everything the tests can read back lives here. The length of cells must stay columns * rows,
// because at() computes its index from columns; whoever changes the size replaces cells along with
// it.
struct screen_model {
    memory_screen_config config;
    uint8_t columns = 80;
    uint8_t rows = 25;
    std::vector<memory_cell> cells;   // rows * columns, row by row
    uint8_t cursor_col = 0;
    uint8_t cursor_row = 0;
    bool cursor_visible = true;
    bool bios = false;
    int bells = 0;
    int scrolls = 0;
    int clears = 0;
    int inits = 0;
    int missing_keys = 0;
    bool after_set_rows = false;   // the next start reports the cursor at (0, 0)
    bool resized = false;          // the size changed since the console last learnt it
    std::pair<uint8_t, uint8_t> resize_on_key{0, 0};   // a size the next key read brings
    std::deque<uint16_t> keys;
    std::vector<memory_key_wait> waits;
    std::vector<std::pair<uint8_t, uint8_t>> set_rows_requests;
};

// A screen as the default configuration describes, before any reset.
screen_model fresh_model() {
    screen_model m;
    m.cells.assign(static_cast<size_t>(m.columns) * m.rows, memory_cell{" ", m.config.blank_attr});
    return m;
}

// Built at the first call and kept for the whole process. A reset assigns over the object, so a
// reference to the model stays good, while a reference to one of its cells does not.
screen_model& model() {
    static screen_model m = fresh_model();
    return m;
}

memory_cell blank(uint8_t attr) { return memory_cell{" ", attr}; }

// The position is not checked here, so callers test it against columns and rows first. With 80
// columns, column 5 of row 2 is cell 2 * 80 + 5 = 165.
memory_cell& at(uint8_t col, uint8_t row) {
    screen_model& m = model();
    return m.cells[static_cast<size_t>(row) * m.columns + col];
}

void fill_screen(uint8_t attr) {
    screen_model& m = model();
    m.cells.assign(static_cast<size_t>(m.columns) * m.rows, blank(attr));
}

// A narrow character on half of a wide one blanks its other half, as a terminal does.
void break_wide(uint8_t col, uint8_t row) {
    screen_model& m = model();
    memory_cell& cell = at(col, row);
    // An empty text marks the right half of a wide character, whose left half is one column
    // before. The cell itself is left as it is, since the callers overwrite it next.
    if (cell.text.empty() && col > 0) at(static_cast<uint8_t>(col - 1), row).text = " ";
    // An empty cell to the right means that this cell is the left half of a wide character.
    if (!cell.text.empty() && col + 1 < m.columns && at(static_cast<uint8_t>(col + 1), row).text.empty())
        at(static_cast<uint8_t>(col + 1), row).text = " ";
}

void change_size(uint8_t columns, uint8_t rows) {
    screen_model& m = model();
    // The new grid is filled while the model still has its old size, because at() reads the old
    // cells through the old column count. Only then are cells, columns and rows replaced together.
    std::vector<memory_cell> cells(static_cast<size_t>(columns) * rows, blank(m.config.blank_attr));
    for (uint8_t row = 0; row < rows && row < m.rows; ++row) {
        for (uint8_t col = 0; col < columns && col < m.columns; ++col) {
            cells[static_cast<size_t>(row) * columns + col] = at(col, row);
        }
    }
    m.cells = std::move(cells);
    m.columns = columns;
    m.rows = rows;
    // A cursor outside the new size moves to the last column or row: going from 80 x 25 to 40 x
    // 10, (79, 24) becomes (39, 9).
    if (m.cursor_col >= columns) m.cursor_col = static_cast<uint8_t>(columns - 1);
    if (m.cursor_row >= rows) m.cursor_row = static_cast<uint8_t>(rows - 1);
    m.resized = true;
}

}  // namespace

void memory_screen_resize(uint8_t columns, uint8_t rows, bool on_next_key) {
    if (on_next_key) model().resize_on_key = {columns, rows};
    else change_size(columns, rows);
}

void memory_screen_reset(const memory_screen_config& config) {
    screen_model& m = model();
    // A whole new model also drops queued keys, recorded waits, counters and a pending resize.
    m = screen_model();
    m.config = config;
    m.columns = config.columns;
    m.rows = config.rows;
    m.cursor_col = config.cursor_col;
    m.cursor_row = config.cursor_row;
    m.cursor_visible = !config.cursor_off;
    // Must follow the assignment of columns and rows, from which fill_screen takes the number of
    // cells.
    fill_screen(config.blank_attr);
    console = console_state{80, 25, 0, 0, 0x07, 0x07, 0, 0};
    start_attribute = 0;
}

void memory_screen_start(const memory_screen_config& config) {
    memory_screen_reset(config);
    console_note_attribute();
    console_init();
}

void memory_screen_queue_key(uint16_t key) { model().keys.push_back(key); }

void memory_screen_queue_keys(const std::vector<uint16_t>& keys) {
    for (uint16_t key : keys) memory_screen_queue_key(key);
}

const std::vector<memory_key_wait>& memory_screen_key_waits() { return model().waits; }
int memory_screen_missing_keys() { return model().missing_keys; }

memory_cell memory_screen_cell(uint8_t col, uint8_t row) {
    screen_model& m = model();
    if (col >= m.columns || row >= m.rows) return memory_cell{"", 0};
    return at(col, row);
}

std::string memory_screen_row_text(uint8_t row) {
    screen_model& m = model();
    std::string text;
    if (row >= m.rows) return text;
    // The right half of a wide character adds nothing and a UTF-8 character may add several bytes,
    // so an offset into this text equals a column only while every character before it is a single
    // byte.
    for (uint8_t col = 0; col < m.columns; ++col) text += at(col, row).text;
    return text;
}

std::string memory_screen_row_trimmed(uint8_t row) {
    std::string text = memory_screen_row_text(row);
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string memory_screen_dump() {
    std::string text;
    for (uint8_t row = 0; row < model().rows; ++row) text += memory_screen_row_trimmed(row) + "\n";
    return text;
}

std::vector<uint8_t> memory_screen_row_attrs(uint8_t row) {
    screen_model& m = model();
    std::vector<uint8_t> attrs;
    if (row >= m.rows) return attrs;
    for (uint8_t col = 0; col < m.columns; ++col) attrs.push_back(at(col, row).attr);
    return attrs;
}

uint8_t memory_screen_columns() { return model().columns; }
uint8_t memory_screen_rows() { return model().rows; }
uint8_t memory_screen_cursor_col() { return model().cursor_col; }
uint8_t memory_screen_cursor_row() { return model().cursor_row; }
bool memory_screen_cursor_visible() { return model().cursor_visible; }
bool memory_screen_bios_requested() { return model().bios; }
int memory_screen_bells() { return model().bells; }
int memory_screen_scrolls() { return model().scrolls; }
int memory_screen_clears() { return model().clears; }
int memory_screen_inits() { return model().inits; }

const std::vector<std::pair<uint8_t, uint8_t>>& memory_screen_set_rows_requests() {
    return model().set_rows_requests;
}

// ---- the writer of console/engine.h ----

void writer_start(screen_start* start, bool first) {
    screen_model& m = model();
    // Counted before the call is passed on, so the number holds for the PC writer too.
    ++m.inits;
    if (m.config.pc_writer) return pc_writer_start(start, first);
    start->columns = m.columns;
    start->rows = m.rows;
    start->cursor_col = m.after_set_rows ? 0 : m.cursor_col;
    start->cursor_row = m.after_set_rows ? 0 : m.cursor_row;
    start->cursor_off = m.config.cursor_off;
    start->cell_attr = m.config.cell_attr;   // the engine reads it on the first start only
    (void)first;
    start->intensity = m.config.intensity;
    m.after_set_rows = false;
}

uint8_t writer_note_attribute(void) {
    if (model().config.pc_writer) return pc_writer_note_attribute();
    return model().config.start_attr;
}

int8_t writer_adapter(void) {
    if (model().config.pc_writer) return pc_writer_adapter();
    return model().config.adapter;
}

int writer_set_rows(uint8_t columns, uint8_t rows) {
    screen_model& m = model();
    // Noted before anything can refuse, so that failed requests are on record as well. On success
    // the cells are blanked rather than carried over, and resized stays as it was, so
    // writer_new_size does not report this change.
    m.set_rows_requests.emplace_back(columns, rows);
    if (m.config.pc_writer) return pc_writer_set_rows(columns, rows);
    if (!m.config.set_rows_works || columns == 0 || rows == 0) return -1;
    m.columns = columns;
    m.rows = rows;
    fill_screen(m.config.blank_attr);
    m.cursor_col = 0;
    m.cursor_row = 0;
    m.after_set_rows = true;
    return 0;
}

void writer_use_bios(void) {
    model().bios = true;
    if (model().config.pc_writer) pc_writer_use_bios();
}

void writer_cell(uint8_t col, uint8_t row, const cell_char* character, uint8_t attr) {
    screen_model& m = model();
    if (m.config.pc_writer) return pc_writer_cell(col, row, character, attr);
    if (col >= m.columns || row >= m.rows) return;
    // The old occupants are broken up before the new character is stored; the other way round, the
    // test for halves would look at the new text.
    break_wide(col, row);
    at(col, row) = memory_cell{character->text, attr};
    if (character->width == 2 && col + 1 < m.columns) {
        uint8_t right = static_cast<uint8_t>(col + 1);
        // The right cell may be the left half of another wide character. With one at columns 5 and
        // 6, a wide character written at 4 turns column 6 into a blank. If column 5 was the right
        // half of an old one at 4, the first break_wide has already made it a blank, so this call
        // leaves the new character alone.
        break_wide(right, row);
        at(right, row) = memory_cell{"", attr};
    }
}

void writer_text(uint8_t col, uint8_t row, const char* bytes, uint8_t count, uint8_t attr) {
    screen_model& m = model();
    if (m.config.pc_writer) return pc_writer_text(col, row, bytes, count, attr);
    // Each byte gets a cell of its own, so the bytes must be single-byte characters of one column;
    // a longer UTF-8 sequence has to come through writer_cell.
    for (uint8_t i = 0; i < count; ++i) {
        cell_char character{{bytes[i]}, 1};
        writer_cell(static_cast<uint8_t>(col + i), row, &character, attr);
    }
}

void writer_blank(uint8_t col, uint8_t row, uint8_t count, uint8_t attr) {
    screen_model& m = model();
    if (m.config.pc_writer) return pc_writer_blank(col, row, count, attr);
    // Counted in unsigned because col + count can pass 255: 200 + 100 ends at 300, which the test
    // against columns then cuts off.
    for (unsigned c = col; c < static_cast<unsigned>(col) + count && c < m.columns; ++c) {
        break_wide(static_cast<uint8_t>(c), row);
        at(static_cast<uint8_t>(c), row) = blank(attr);
    }
}

void writer_scroll(uint8_t lines, uint8_t attr) {
    screen_model& m = model();
    if (m.config.pc_writer) {
        if (lines == 0) ++m.clears;
        else m.scrolls += lines;
        return pc_writer_scroll(lines, attr);
    }
    // Zero lines means a clear, while a scroll by the full height or more empties the screen just
    // the same but counts as scrolled lines.
    if (lines == 0 || lines >= m.rows) {
        fill_screen(attr);
        if (lines == 0) ++m.clears;
        else m.scrolls += lines;
        return;
    }
    m.scrolls += lines;
    size_t shift = static_cast<size_t>(lines) * m.columns;
    // Dropping the first lines * columns cells moves the rest up, and as many blanks at the end
    // restore the length: 3 lines of 80 columns are 240 cells.
    m.cells.erase(m.cells.begin(), m.cells.begin() + static_cast<std::ptrdiff_t>(shift));
    m.cells.insert(m.cells.end(), shift, blank(attr));
}

void writer_cursor(uint8_t col, uint8_t row, bool visible) {
    screen_model& m = model();
    // There is no return here, unlike in the cell calls: the model's own cursor has to follow in
    // the PC mode too, since the key waits record it.
    if (m.config.pc_writer) pc_writer_cursor(col, row, visible);
    m.cursor_visible = visible;
    if (visible) {
        m.cursor_col = col;
        m.cursor_row = row;
    }
}

void writer_bell(void) {
    ++model().bells;
    if (model().config.pc_writer) pc_writer_bell();
}

void writer_flush(void) {
    if (model().config.pc_writer) pc_writer_flush();
}

bool writer_pages_output(void) { return model().config.pages_output; }

bool writer_new_size(screen_start* start) {
    screen_model& m = model();
    if (!m.resized) return false;
    // A change is reported once. Only size and cursor are filled in; the other fields of start
    // keep what the caller had there.
    m.resized = false;
    start->columns = m.columns;
    start->rows = m.rows;
    start->cursor_col = m.cursor_col;
    start->cursor_row = m.cursor_row;
    return true;
}

uint16_t writer_read_key(const char* side_prompt) {
    screen_model& m = model();
    uint16_t key = 0x1C0D;
    if (m.keys.empty()) {
        ++m.missing_keys;
    } else {
        key = m.keys.front();
        m.keys.pop_front();
    }
    // A width of 0 stands for no pending resize. The size changes before the wait is recorded, so
    // the record shows the screen and cursor after the resize, and clearing the pair makes it
    // happen once.
    if (m.resize_on_key.first) {
        change_size(m.resize_on_key.first, m.resize_on_key.second);
        m.resize_on_key = {0, 0};
    }
    memory_key_wait wait{m.cursor_col, m.cursor_row, m.cursor_visible,
                         memory_screen_row_text(m.cursor_row), memory_screen_row_attrs(m.cursor_row),
                         side_prompt ? side_prompt : "", key};
    m.waits.push_back(wait);
    return key;
}
