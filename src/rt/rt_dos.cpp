// The run-time surface on DOS: a heap in the data segment, text files over INT 21h
// handles, the environment segment, error reports on handle 2, buffered standard
// output, exit handlers; and the few C symbols the compiler's code may call.
#include "rt/build_types.h"
#include "rt/dos_call.h"
#include "rt/heap_arenas.h"
#include "rt/memory_dos.h"
#include "rt/rt.h"

// Symbols of the linker script (zavl_dos.ld).
extern "C" char __heap_start[];
extern "C" char __heap_end[];

enum : uint16_t {
    HANDLE_STDOUT = 1,
    HANDLE_STDERR = 2,
    OPEN_READ_ONLY = 0x00,   // 21/3D access mode in AL
    IOCTL_IS_DEVICE = 0x80,  // 21/4400 DX bit 7: a character device
};

// DOS error codes (21/59 table) that the reports name.
enum : uint16_t {
    DOS_ERROR_FILE_NOT_FOUND = 0x02,
    DOS_ERROR_PATH_NOT_FOUND = 0x03,
    DOS_ERROR_TOO_MANY_OPEN = 0x04,
    DOS_ERROR_ACCESS_DENIED = 0x05,
    DOS_ERROR_NO_MEMORY = 0x08,
    DOS_ERROR_INVALID_DRIVE = 0x0F,
    DOS_ERROR_WRITE_PROTECTED = 0x13,
    DOS_ERROR_FILE_EXISTS = 0x50,
};

// The C library's error numbers for them, as rt_errno reports them.
enum : int {
    ERRNO_NOENT = 2,
    ERRNO_NOMEM = 12,
    ERRNO_ACCES = 13,
    ERRNO_EXIST = 17,
    ERRNO_NODEV = 19,
    ERRNO_MFILE = 24,
    ERRNO_ROFS = 30,
    ERRNO_NOSPC = 28,
    ERRNO_IO = 5,
    ERRNO_NAMETOOLONG = 36,
};

// ---------------------------------------------------------------------------------
// Heap: the blocks of heap_blocks.h in the data segment, from the end of .bss towards
// the stack, and in flat real mode the memory beyond (heap_arenas.h, memory_dos.cpp).

namespace {

heap_arenas heap;
bool heap_started = false;

heap_arenas* the_heap() {
    if (!heap_started) {
        heap_arenas_start(&heap, 0, near_offset(__heap_start));
        heap_started = true;
    }
    return &heap;
}

// The data segment's blocks stop where the stack's room begins: the linker script keeps
// below its top the deepest chain of calls the program can make and room for interrupts
// (STACK_BYTES, measured when the program is built), so no call, however deep, and no
// interrupt reaches a heap block.
uint16_t heap_limit() { return near_offset(__heap_end); }

}  // namespace

void* rt_alloc(size_t bytes) { return heap_arenas_alloc(the_heap(), bytes, heap_limit()); }

void rt_free(void* pointer) { heap_arenas_free(the_heap(), pointer); }

void heap_donate(const void* start, const void* end) {
    heap_blocks_donate(&the_heap()->first, near_offset(start), near_offset(end));
}

bool heap_add_span(uint32_t start, uint32_t end) { return heap_arenas_add_region(the_heap(), start, end); }

// ---------------------------------------------------------------------------------
// Text files over handles. Reading: CR LF is a line end, Ctrl-Z ends the text, as the
// C run-times of DOS read text files. Writing: LF goes out as CR LF.

enum { FILE_BUFFER_BYTES = 128 };
enum : char { TEXT_END = 0x1A };   // Ctrl-Z

struct rt_file {
    uint16_t handle;
    uint16_t used;       // bytes in buffer
    uint16_t position;   // next byte to read
    bool     writing;
    bool     at_end;     // reading: no more bytes
    bool     failed;     // writing: DOS refused or wrote less (a full disk)
    char     buffer[FILE_BUFFER_BYTES];
};

namespace {

int last_error = 0;   // C error number of the last failed call

int errno_for(uint16_t dos_error) {
    switch (dos_error) {
    case DOS_ERROR_FILE_NOT_FOUND:
    case DOS_ERROR_PATH_NOT_FOUND: return ERRNO_NOENT;
    case DOS_ERROR_TOO_MANY_OPEN: return ERRNO_MFILE;
    case DOS_ERROR_ACCESS_DENIED: return ERRNO_ACCES;
    case DOS_ERROR_NO_MEMORY: return ERRNO_NOMEM;
    case DOS_ERROR_INVALID_DRIVE: return ERRNO_NODEV;
    case DOS_ERROR_WRITE_PROTECTED: return ERRNO_ROFS;
    case DOS_ERROR_FILE_EXISTS: return ERRNO_EXIST;
    default: return ERRNO_IO;
    }
}

const char* error_text(int number) {
    switch (number) {
    case ERRNO_NOENT: return "No such file or directory";
    case ERRNO_MFILE: return "Too many open files";
    case ERRNO_ACCES: return "Permission denied";
    case ERRNO_NOMEM: return "Not enough memory";
    case ERRNO_NODEV: return "No such device";
    case ERRNO_ROFS: return "Read-only file system";
    case ERRNO_EXIST: return "File exists";
    case ERRNO_NOSPC: return "No space left on device";
    case ERRNO_NAMETOOLONG: return "File name too long";
    default: return "Input/output error";
    }
}

int write_error = 0;   // C error number of the last failed write: DOS's refusal, or a full disk

// Writes n bytes to a handle; false when DOS failed or wrote less (a full disk).
bool write_near(uint16_t handle, const char* bytes, uint16_t n) {
    if (!n) return true;
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_WRITE << 8));
    regs.bx = handle;
    regs.cx = n;
    regs.dx = near_offset(bytes);
    if (!dos_call(regs)) {
        write_error = errno_for(regs.ax);
        return false;
    }
    if (regs.ax == n) return true;
    write_error = ERRNO_NOSPC;
    return false;
}

// The same for bytes anywhere: those DOS cannot reach go through a copy, piece by piece.
bool write_handle(uint16_t handle, const char* bytes, uint16_t n) {
    if (dos_reaches(bytes, n)) return write_near(handle, bytes, n);
    char piece[FILE_BUFFER_BYTES];
    for (uint16_t done = 0; done < n;) {
        uint16_t part = static_cast<uint16_t>(n - done < FILE_BUFFER_BYTES ? n - done : FILE_BUFFER_BYTES);
        rt_memcpy(piece, bytes + done, part);
        if (!write_near(handle, piece, part)) return false;
        done = static_cast<uint16_t>(done + part);
    }
    return true;
}

bool is_device(uint16_t handle) {
    dos_regs regs = dos_regs_for(DOS_IOCTL_INFO);
    regs.bx = handle;
    return dos_call(regs) && (regs.dx & IOCTL_IS_DEVICE);
}

bool close_handle(uint16_t handle) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_CLOSE << 8));
    regs.bx = handle;
    return dos_call(regs);
}

rt_file* open_with(uint16_t ax, uint16_t cx, const char* path, bool writing) {
    char room[PATH_CAP];
    dos_regs regs = dos_regs_for(ax);
    regs.cx = cx;
    regs.dx = near_offset(path_for_dos(path, room));
    if (!dos_call(regs)) {
        last_error = errno_for(regs.ax);
        return nullptr;
    }
    rt_file* file = static_cast<rt_file*>(rt_alloc(sizeof(rt_file)));
    if (!file) {
        close_handle(regs.ax);
        last_error = ERRNO_NOMEM;
        return nullptr;
    }
    file->handle = regs.ax;
    file->used = 0;
    file->position = 0;
    file->writing = writing;
    file->at_end = false;
    file->failed = false;
    return file;
}

void fill(rt_file* file) {
    file->used = 0;
    file->position = 0;
    if (file->at_end) return;
    char piece[FILE_BUFFER_BYTES];   // the record may lie where DOS cannot reach it
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_READ << 8));
    regs.bx = file->handle;
    regs.cx = FILE_BUFFER_BYTES;
    regs.dx = near_offset(piece);
    if (!dos_call(regs) || regs.ax == 0) {
        file->at_end = true;
        return;
    }
    rt_memcpy(file->buffer, piece, regs.ax);
    file->used = regs.ax;
}

// The next byte of the text, or -1 at its end; peek leaves it to be read again.
int next_byte(rt_file* file, bool peek) {
    if (file->position == file->used) fill(file);
    if (file->position == file->used) return -1;
    char c = file->buffer[file->position];
    if (c == TEXT_END) {
        file->at_end = true;
        file->used = file->position;
        return -1;
    }
    if (!peek) ++file->position;
    return static_cast<unsigned char>(c);
}

void flush_file(rt_file* file) {
    if (!write_handle(file->handle, file->buffer, file->used)) file->failed = true;
    file->used = 0;
}

void put_file_byte(rt_file* file, char c) {
    if (file->used == FILE_BUFFER_BYTES) flush_file(file);
    file->buffer[file->used++] = c;
}

}  // namespace

// A character device (CON, NUL, ...) opens like a file under DOS: it is refused, as it
// is no text file to read.
rt_file* rt_open_read(const char* path) {
    rt_file* file = open_with(static_cast<uint16_t>(DOS_OPEN << 8 | OPEN_READ_ONLY), 0, path, false);
    if (!file) return nullptr;
    if (is_device(file->handle)) {
        rt_close(file);
        last_error = ERRNO_ACCES;
        return nullptr;
    }
    return file;
}

rt_file* rt_open_create(const char* path) {
    return open_with(static_cast<uint16_t>(DOS_CREATE_NEW << 8), 0, path, true);
}

int rt_read_line(rt_file* file, char* buf, size_t cap) {
    if (cap < 2) return 0;
    size_t n = 0;
    while (n + 1 < cap) {
        int c = next_byte(file, false);
        if (c < 0) break;
        if (c == '\r' && next_byte(file, true) == '\n') c = next_byte(file, false);
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = 0;
    return n > 0;
}

void rt_write_text(rt_file* file, const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') put_file_byte(file, '\r');
        put_file_byte(file, *p);
    }
}

// A short write is a full disk; a failed close an I/O error.
int rt_close(rt_file* file) {
    if (file->writing) flush_file(file);
    int error = file->failed ? ERRNO_NOSPC : 0;
    if (!close_handle(file->handle) && !error) error = ERRNO_IO;
    rt_free(file);
    if (error) last_error = error;
    return error;
}

int rt_remove(const char* path) {
    char room[PATH_CAP];
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_DELETE << 8));
    regs.dx = near_offset(path_for_dos(path, room));
    return dos_call(regs) ? 0 : errno_for(regs.ax);
}

// DOS creates the file beside the program or in the current directory: both exist.
int rt_make_parent_folders(const char*) { return 0; }

int rt_errno(void) { return last_error; }

// A DOS error code of a failed call, kept as the C error number rt_perror describes.
void rt_note_error(int error) { last_error = errno_for(static_cast<uint16_t>(error)); }

void rt_note_path_too_long(void) { last_error = ERRNO_NAMETOOLONG; }

// ---------------------------------------------------------------------------------
// The environment block: "NAME=value" texts, each ended by a NUL, an empty text last.

namespace {
enum : uint16_t { ENVIRONMENT_LIMIT = 0x8000 };   // DOS keeps the block below 32 KB
char* env_value = nullptr;   // heap copy of the value last looked up (the data segment
                             // is the heap's room: no fixed buffer)

// Offset of the value of name in the block at segment, or 0 when it is not there.
uint16_t find_value(uint16_t segment, const char* name) {
    uint16_t at = 0;
    while (at < ENVIRONMENT_LIMIT && far_peek(segment, at)) {
        uint16_t i = 0;
        while (name[i] && far_peek(segment, static_cast<uint16_t>(at + i)) ==
                              static_cast<uint8_t>(name[i])) {
            ++i;
        }
        uint16_t p = static_cast<uint16_t>(at + i);
        if (!name[i] && far_peek(segment, p) == '=') return static_cast<uint16_t>(p + 1);
        while (at < ENVIRONMENT_LIMIT && far_peek(segment, at)) ++at;
        ++at;
    }
    return 0;
}
}  // namespace

char* far_text_copy(uint16_t segment, uint16_t offset, uint16_t limit) {
    uint16_t n = 0;
    while (static_cast<uint16_t>(offset + n) < limit &&
           far_peek(segment, static_cast<uint16_t>(offset + n))) {
        ++n;
    }
    char* text = static_cast<char*>(rt_alloc(static_cast<size_t>(n) + 1));
    if (!text) return nullptr;
    far_copy_in(text, segment, offset, n);
    text[n] = 0;
    return text;
}

const char* rt_getenv(const char* name) {
    uint16_t segment = far_peek_word(psp_segment, PSP_ENVIRONMENT);
    if (!segment || !*name) return nullptr;
    uint16_t value = find_value(segment, name);
    if (!value) return nullptr;
    rt_free(env_value);
    env_value = far_text_copy(segment, value, ENVIRONMENT_LIMIT);
    return env_value;
}

// ---------------------------------------------------------------------------------
// Standard output (handle 1), buffered, in text mode: LF goes out as CR LF.

namespace {
enum { OUT_BUFFER_BYTES = 128 };
char out_buffer[OUT_BUFFER_BYTES];
uint16_t out_used = 0;
bool out_lost = false;   // standard output lost bytes: write no more

// Standard output redirected to a file that DOS cannot take the bytes into (a full disk)
// loses the listing from there on: the first such write ends the output, and the error
// is kept for the report of the run's end (rt_out_lost). A device (the console, NUL, a
// printer) is written as before, whatever it answers.
void out_write_failed() {
    if (is_device(HANDLE_STDOUT)) return;
    out_lost = true;
    last_error = write_error;
}

void out_byte(char c) {
    if (out_used == OUT_BUFFER_BYTES) rt_out_flush();
    out_buffer[out_used++] = c;
}
}  // namespace

void rt_out_bytes(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n') out_byte('\r');
        out_byte(bytes[i]);
    }
}

void rt_out(const char* text) { rt_out_bytes(text, rt_strlen(text)); }

void rt_out_flush(void) {
    uint16_t n = out_used;
    out_used = 0;
    if (out_lost || write_handle(HANDLE_STDOUT, out_buffer, n)) return;
    out_write_failed();
}

bool rt_out_lost(void) { return out_lost; }

const char* rt_error_text(void) { return error_text(last_error); }

bool rt_err_on_screen(void) { return true; }

void rt_perror(const char* text) {
    rt_out_flush();
    const char* message = rt_error_text();
    write_handle(HANDLE_STDERR, text, static_cast<uint16_t>(rt_strlen(text)));
    write_handle(HANDLE_STDERR, ": ", 2);
    write_handle(HANDLE_STDERR, message, static_cast<uint16_t>(rt_strlen(message)));
    write_handle(HANDLE_STDERR, "\r\n", 2);
}

size_t rt_text_columns(const char*, size_t nbytes) { return nbytes; }

// ---------------------------------------------------------------------------------
// Exit handlers and the end of the process.

namespace {
enum { HANDLER_LIMIT = 16 };
rt_exit_handler handlers[HANDLER_LIMIT];
unsigned handler_count = 0;
}

int rt_atexit(rt_exit_handler handler) {
    if (handler_count == HANDLER_LIMIT) return -1;
    handlers[handler_count++] = handler;
    return 0;
}

void rt_exit(int code) {
    while (handler_count) handlers[--handler_count]();
    rt_out_flush();
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_EXIT << 8 | (code & 0xFF)));
    dos_call(regs);
    for (;;) {
    }
}

// ---------------------------------------------------------------------------------
// What the compiler's code may call by name.

extern "C" {
void* memcpy(void* dst, const void* src, size_t n) { return rt_memcpy(dst, src, n); }
void* memmove(void* dst, const void* src, size_t n) { return rt_memmove(dst, src, n); }
void* memset(void* dst, int value, size_t n) { return rt_memset(dst, value, n); }
int memcmp(const void* a, const void* b, size_t n) { return rt_memcmp(a, b, n); }
int atexit(void (*handler)(void)) { return rt_atexit(handler); }
void __cxa_pure_virtual(void) { rt_exit(1); }
}
