// The DOS program's memory beyond its 64 KB data segment (memory_plan.h): the probe of
// the machine, the program's memory block grown to the largest DOS gives, a block of
// extended memory from the XMS driver with the A20 line on, flat real mode, and the
// release of the XMS block at every exit, Ctrl-C included.
#include "rt/memory_dos.h"

#include "rt/dos_call.h"
#include "rt/rt.h"

memory_report memory_state;

extern "C" void zavl_break(void);
extern "C" void zavl_critical_abort(void);
extern "C" uint16_t break_data_segment;   // start_dos.S, in the code segment

// INT 23h, Ctrl-C seen by DOS during one of its calls: DOS has put back the program's
// registers and stack; the program ends through its exit routine (zavl_break), so that
// what it holds (the XMS block, the screen mode) is given back.
extern "C" __attribute__((naked)) void break_handler(void) {
    __asm__("movw %cs:break_data_segment, %ax\n\t"
            "movw %ax, %ds\n\t"
            "movw %ax, %es\n\t"
            "cld\n\t"
            "calll zavl_break");
}

// INT 24h, a critical error (a drive not ready, a write-protected disk): the handler that
// was in place (the command interpreter's "Abort, Retry, Fail?") answers. On Abort DOS
// ends the program at once, without its exit routine, and gives back only what it
// handed out itself: the XMS block and A20 are given back here first (no DOS call,
// which a critical-error handler may not make). Every register but AL is kept.
extern "C" __attribute__((naked)) void critical_handler(void) {
    __asm__("pushfw\n\t"
            "lcallw *%cs:critical_previous\n\t"
            "cmpb $2, %al\n\t"
            "jne .Lcritical_answered\n\t"
            "pushal\n\t"
            "pushw %ds\n\t"
            "pushw %es\n\t"
            "movw %cs:break_data_segment, %ax\n\t"
            "movw %ax, %ds\n\t"
            "movw %ax, %es\n\t"
            "cld\n\t"
            "calll zavl_critical_abort\n\t"
            "popw %es\n\t"
            "popw %ds\n\t"
            "popal\n"
            ".Lcritical_answered:\n\t"
            "iretw");
}

namespace {

enum : uint16_t {
    XMS_INSTALLED = 0x4300,      // 2F/4300 XMS driver installation check: AL = 80h
    XMS_ENTRY = 0x4310,          // 2F/4310 XMS driver entry point in ES:BX
    DOS_RESIZE_BLOCK = 0x4A,     // 21/4A resize the block at ES to BX paragraphs; on failure
                                 // BX = the largest size possible
    DOS_SET_BREAK_VECTOR = 0x2523,   // 21/25 set interrupt vector AL = 23h (Ctrl-C) to DS:DX
    DOS_GET_CRITICAL_VECTOR = 0x3524,   // 21/35 get interrupt vector AL = 24h into ES:BX
    DOS_SET_CRITICAL_VECTOR = 0x2524,   // 21/25 set interrupt vector AL = 24h to DS:DX
    WHOLE_MEGABYTE = 0xFFFF,     // paragraphs asked for: more than DOS ever has
    XMS_KILOBYTES_WANTED = 16384,    // 16 MB: more than any directory or tree of DOS needs
    XMS_KILOBYTES_LEAST = 64,
};

enum : uint8_t {
    XMS_PRESENT = 0x80,
    XMS_LOCAL_ENABLE_A20 = 0x05,     // XMS 05h: AX = 1 when A20 is on
    XMS_LOCAL_DISABLE_A20 = 0x06,
    XMS_QUERY_FREE = 0x08,           // XMS 08h: AX = largest free block in KB
    XMS_ALLOCATE = 0x09,             // XMS 09h: DX KB; AX = 1, DX = handle
    XMS_FREE = 0x0A,                 // XMS 0Ah: handle DX
    XMS_LOCK = 0x0C,                 // XMS 0Ch: handle DX; AX = 1, DX:BX = linear address
    XMS_UNLOCK = 0x0D,               // XMS 0Dh: handle DX
};

enum : uint32_t { FLAT_LIMIT = 0xFFFFFFFF };

uint32_t xms_entry = 0;      // the driver's far entry point
uint16_t xms_handle = 0;     // the block taken, 0 for none
bool     xms_locked = false;
bool     a20_on = false;

uint16_t code_segment() {
    uint16_t segment;
    __asm__("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// An XMS function with DX; AX comes back in ax, BX and DX in the record.
dos_regs xms_call(uint8_t function, uint16_t dx) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(function << 8));
    regs.dx = dx;
    far_call(xms_entry, &regs);
    return regs;
}

void release_xms() {
    if (a20_on) xms_call(XMS_LOCAL_DISABLE_A20, 0);
    if (xms_locked) xms_call(XMS_UNLOCK, xms_handle);
    if (xms_handle) xms_call(XMS_FREE, xms_handle);
    a20_on = xms_locked = false;
    xms_handle = 0;
}

// The first paragraph past the program's block once it holds all DOS can give; 0 when
// it could not grow.
uint16_t grow_program_block() {
    dos_regs ask = dos_regs_for(static_cast<uint16_t>(DOS_RESIZE_BLOCK << 8));
    ask.es = psp_segment;
    ask.bx = WHOLE_MEGABYTE;
    if (dos_call(ask)) return 0;
    dos_regs take = dos_regs_for(static_cast<uint16_t>(DOS_RESIZE_BLOCK << 8));
    take.es = psp_segment;
    take.bx = ask.bx;
    if (!dos_call(take)) return 0;
    return static_cast<uint16_t>(psp_segment + ask.bx);
}

void set_vector(uint16_t ax, void (*handler)(void)) {
    dos_regs regs = dos_regs_for(ax);
    regs.ds = code_segment();
    regs.dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler));
    dos_call(regs);
}

// Ctrl-C during a DOS call ends the program through its exit routine, which releases
// the block; DOS itself would end it without. So would Abort at a critical error: the
// handler found in place still asks, and the block goes back before DOS ends the
// program. DOS puts both vectors back from the program segment prefix at its end.
void catch_break() {
    set_vector(DOS_SET_BREAK_VECTOR, break_handler);
    dos_regs previous = dos_regs_for(DOS_GET_CRITICAL_VECTOR);
    dos_call(previous);
    uint32_t address = static_cast<uint32_t>(previous.es) << 16 | previous.bx;
    __asm__ volatile("movl %0, %%cs:critical_previous" : : "r"(address) : "memory");
    set_vector(DOS_SET_CRITICAL_VECTOR, critical_handler);
}

// The largest extended-memory block up to XMS_KILOBYTES_WANTED, locked, with A20 on.
void take_xms(memory_probe* probe) {
    dos_regs check = dos_regs_for(XMS_INSTALLED);
    int_call(INT_MULTIPLEX, &check);
    if ((check.ax & 0xFF) != XMS_PRESENT) return;
    dos_regs entry = dos_regs_for(XMS_ENTRY);
    int_call(INT_MULTIPLEX, &entry);
    xms_entry = static_cast<uint32_t>(entry.es) << 16 | entry.bx;
    uint16_t kilobytes = xms_call(XMS_QUERY_FREE, 0).ax;
    if (kilobytes > XMS_KILOBYTES_WANTED) kilobytes = XMS_KILOBYTES_WANTED;
    if (kilobytes < XMS_KILOBYTES_LEAST) return;
    dos_regs block = xms_call(XMS_ALLOCATE, kilobytes);
    if (block.ax != 1) return;
    xms_handle = block.dx;
    rt_atexit(release_xms);
    catch_break();
    dos_regs lock = xms_call(XMS_LOCK, xms_handle);
    xms_locked = lock.ax == 1;
    a20_on = xms_locked && xms_call(XMS_LOCAL_ENABLE_A20, 0).ax == 1;
    if (!a20_on) return release_xms();
    probe->xms_linear = static_cast<uint32_t>(lock.dx) << 16 | lock.bx;
    probe->xms_bytes = static_cast<uint32_t>(kilobytes) * 1024;
    memory_state.xms_kilobytes = kilobytes;
}

}  // namespace

extern "C" void zavl_break(void) { rt_exit(0); }

extern "C" void zavl_critical_abort(void) { release_xms(); }

void memory_start(void) {
    memory_probe& probe = memory_state.probe;
    probe.data_segment = data_segment();
    probe.virtual_8086 = processor_in_v86();
    if (!probe.virtual_8086) {
        probe.block_end = grow_program_block();
        take_xms(&probe);
    }
    memory_layout& layout = memory_state.layout;
    layout = plan_memory(probe);
    if (layout.flat) memory_state.limit_read_back = enter_flat_real_mode();
    if (!layout.flat || memory_state.limit_read_back != FLAT_LIMIT) {
        layout = memory_layout{};
        release_xms();
        memory_state.xms_kilobytes = 0;
        return;
    }
    flat_real_mode_active = 1;
    for (unsigned i = 0; i < layout.span_count; ++i) heap_add_span(layout.spans[i].start, layout.spans[i].end);
}
