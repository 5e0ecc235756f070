// CRITERR.EXE: a test tool of the DOSBox tests, not part of the program. DOSBox's DOS never
// raises a critical error, so this tool does it the way DOS does: it runs a program
// (21/4B00) with INT 21h hooked, and the first find first (4Eh or 714Eh) of the program
// on the given drive calls INT 24h (drive not ready, reading) instead of searching; given
// a digit n instead of a drive, the n-th find next (4Fh or 714Fh) does, as when a disk
// is taken out while its directory is read. What
// the handler answers is done as DOS does it: Abort ends the program there (21/4C),
// Fail makes the call fail (error 83), Retry and Ignore search after all. The handler
// found in place while the program runs is the tool's own and answers as told, so no
// prompt waits for a key. ANSWER C raises no critical error but does what DOS does on a
// Ctrl-C it has seen: INT 23h, at the program's first free-space call (21/36 or 7303h),
// or, while the program has no handler of its own, the end that DOS's own gives it.
// Afterwards the tool writes what the extended memory (XMS) had free before and after,
// and ends with the program's exit code.
//
// Usage: CRITERR.EXE ANSWER DRIVE|N PROGRAM [ARGUMENTS], ANSWER one of A F R I C.
#include "rt/dos_call.h"

// The tool's variables are reached through CS, since the hook runs with the program's
// registers: they are copied into the code segment before the program starts.
extern "C" __attribute__((naked)) void tool_cells(void) {
    __asm__("armed_cell: .byte 0\n\t"
            "drive_cell: .byte 0\n\t"
            "answer_cell: .byte 0\n\t"
            "returned_cell: .byte 0xFF\n\t"
            "saved_ax_cell: .word 0\n\t"
            "previous_dos_cell: .long 0\n\t"
            "default_break_cell: .long 0");
}

// INT 24h of the tool: the answer it was told.
extern "C" __attribute__((naked)) void answer_handler(void) {
    __asm__("movb %cs:answer_cell, %al\n\t"
            "iretw");
}

// INT 21h while the program runs.
extern "C" __attribute__((naked)) void dos_hook(void) {
    __asm__("cmpb $1, %cs:armed_cell\n\t"
            "jne .Lpass\n\t"
            "cmpb $0xFF, %cs:answer_cell\n\t"
            "jne .Lcritical\n\t"
            "cmpb $0x36, %ah\n\t"          // Ctrl-C: at the first free-space call
            "je .Lbreak\n\t"
            "cmpw $0x7303, %ax\n\t"
            "jne .Lpass\n"
            ".Lbreak:\n\t"
            "movb $0, %cs:armed_cell\n\t"
            "movw %ax, %cs:saved_ax_cell\n\t"
            "pushw %ds\n\t"
            "pushl %eax\n\t"
            "xorw %ax, %ax\n\t"
            "movw %ax, %ds\n\t"
            "movl 0x8C, %eax\n\t"          // the INT 23h vector now
            "cmpl %cs:default_break_cell, %eax\n\t"
            "popl %eax\n\t"
            "popw %ds\n\t"
            "je .Ldefault_break\n\t"
            "int $0x23\n\t"                // DOS's answer to a Ctrl-C it has seen
            "movw %cs:saved_ax_cell, %ax\n\t"
            "jmp .Lpass\n"
            ".Ldefault_break:\n\t"         // no handler of the program's: DOS ends it
            "movw $0x4C00, %ax\n\t"
            "ljmpw *%cs:previous_dos_cell\n"
            ".Lcritical:\n\t"
            "cmpb $0x40, %cs:drive_cell\n\t"   // a count of find nexts, not a drive
            "ja .Lfirst\n\t"
            "cmpb $0x4F, %ah\n\t"
            "je .Lcount\n\t"
            "cmpw $0x714F, %ax\n\t"
            "jne .Lpass\n"
            ".Lcount:\n\t"
            "decb %cs:drive_cell\n\t"
            "jnz .Lpass\n\t"
            "jmp .Lraise\n"
            ".Lfirst:\n\t"
            "cmpb $0x4E, %ah\n\t"
            "je .Lcheck\n\t"
            "cmpw $0x714E, %ax\n\t"
            "jne .Lpass\n"
            ".Lcheck:\n\t"
            "pushw %bx\n\t"
            "movw %dx, %bx\n\t"
            "movb (%bx), %bl\n\t"
            "andb $0xDF, %bl\n\t"
            "cmpb %cs:drive_cell, %bl\n\t"
            "popw %bx\n\t"
            "jne .Lpass\n"
            ".Lraise:\n\t"
            "movb $0, %cs:armed_cell\n\t"
            "movw %ax, %cs:saved_ax_cell\n\t"
            "pushw %di\n\t"
            "movb $3, %al\n\t"           // AL: the drive, 0 = A (D: for a find next)
            "movb $0x3C, %ah\n\t"        // AH: reading the directory; Fail, Retry, Ignore allowed
            "movw $2, %di\n\t"           // DI: drive not ready
            "int $0x24\n\t"
            "popw %di\n\t"
            "movb %al, %cs:returned_cell\n\t"
            "cmpb $2, %al\n\t"
            "je .Labort\n\t"
            "cmpb $3, %al\n\t"
            "je .Lfail\n\t"
            "movw %cs:saved_ax_cell, %ax\n"
            ".Lpass:\n\t"
            "ljmpw *%cs:previous_dos_cell\n"
            ".Labort:\n\t"
            "movw $0x4C00, %ax\n\t"
            "ljmpw *%cs:previous_dos_cell\n"
            ".Lfail:\n\t"
            "movw $0x53, %ax\n\t"        // error 83: fail on INT 24h
            "stc\n\t"
            "lretw $2");
}

namespace {

enum : uint16_t {
    DOS_GET_VECTOR = 0x35,      // 21/35 get interrupt vector AL into ES:BX
    DOS_SET_VECTOR = 0x25,      // 21/25 set interrupt vector AL to DS:DX
    DOS_EXEC = 0x4B00,          // 21/4B00 load and run DS:DX with the block at ES:BX
    DOS_RETURN_CODE = 0x4D,     // 21/4D the ended child's exit code in AL
    XMS_INSTALLED = 0x4300,
    XMS_ENTRY = 0x4310,
};

uint16_t code_segment() {
    uint16_t segment;
    __asm__("movw %%cs, %0" : "=r"(segment));
    return segment;
}

uint16_t code_offset(void (*f)(void)) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(f)); }

void put_cells(uint8_t armed, uint8_t drive, uint8_t answer, uint32_t previous, uint32_t default_break) {
    __asm__ volatile("movb %0, %%cs:armed_cell\n\t"
                     "movb %1, %%cs:drive_cell\n\t"
                     "movb %2, %%cs:answer_cell\n\t"
                     "movl %3, %%cs:previous_dos_cell\n\t"
                     "movl %4, %%cs:default_break_cell"
                     :
                     : "q"(armed), "q"(drive), "q"(answer), "r"(previous), "r"(default_break)
                     : "memory");
}

uint8_t returned_answer() {
    uint8_t value;
    __asm__ volatile("movb %%cs:returned_cell, %0" : "=q"(value));
    return value;
}

uint32_t get_vector(uint8_t number) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_GET_VECTOR << 8 | number));
    dos_call(regs);
    return static_cast<uint32_t>(regs.es) << 16 | regs.bx;
}

void set_vector(uint8_t number, uint32_t address) {
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_SET_VECTOR << 8 | number));
    regs.ds = static_cast<uint16_t>(address >> 16);
    regs.dx = static_cast<uint16_t>(address);
    dos_call(regs);
}

// Kilobytes of extended memory free in all (XMS 08h: DX), 0 without an XMS driver.
uint16_t xms_free() {
    dos_regs check = dos_regs_for(XMS_INSTALLED);
    int_call(0x2F, &check);
    if ((check.ax & 0xFF) != 0x80) return 0;
    dos_regs entry = dos_regs_for(XMS_ENTRY);
    int_call(0x2F, &entry);
    dos_regs query = dos_regs_for(0x0800);
    far_call(static_cast<uint32_t>(entry.es) << 16 | entry.bx, &query);
    return query.dx;
}

void put(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    dos_regs regs = dos_regs_for(static_cast<uint16_t>(DOS_WRITE << 8));
    regs.bx = 1;
    regs.cx = n;
    regs.dx = near_offset(text);
    dos_call(regs);
}

void put_number(const char* label, uint16_t value) {
    char text[8];
    int at = 7;
    text[at] = 0;
    do {
        text[--at] = static_cast<char>('0' + value % 10);
        value = static_cast<uint16_t>(value / 10);
    } while (value && at > 0);
    put(label);
    put(text + at);
    put("\r\n");
}

struct exec_block {
    uint16_t environment;   // 0: a copy of the tool's
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment;
    uint16_t fcb2_offset, fcb2_segment;
} __attribute__((packed));

char program[80];
char tail[130];           // length, text, carriage return
uint8_t empty_fcb[37];
exec_block block;

// The words of the tool's command tail: answer, drive, program, and the program's tail.
bool read_arguments(char* answer, char* drive) {
    char line[128];
    uint8_t length = far_peek(psp_segment, PSP_TAIL_LENGTH);
    if (length > sizeof line - 1) length = sizeof line - 1;
    far_copy_in(line, psp_segment, PSP_TAIL, length);
    line[length] = 0;
    const char* p = line;
    while (*p == ' ') ++p;
    *answer = static_cast<char>(*p & 0xDF);
    if (*p) ++p;
    while (*p == ' ') ++p;
    *drive = *p >= '1' && *p <= '9' ? static_cast<char>(*p - '0') : static_cast<char>(*p & 0xDF);
    if (*p) ++p;
    while (*p == ' ') ++p;
    unsigned n = 0;
    for (; *p && *p != ' ' && n + 1 < sizeof program; ++p) program[n++] = *p;
    program[n] = 0;
    unsigned t = 0;
    for (; *p && t + 2 < sizeof tail; ++p) tail[1 + t++] = *p;
    tail[0] = static_cast<char>(t);
    tail[1 + t] = '\r';
    return n > 0;
}

uint8_t answer_code(char answer) {
    switch (answer) {
    case 'I': return 0;
    case 'R': return 1;
    case 'A': return 2;
    case 'C': return 0xFF;
    default: return 3;
    }
}

}  // namespace

extern "C" int zavl_dos_main(void) {
    char answer, drive;
    if (!read_arguments(&answer, &drive)) {
        put("usage: CRITERR.EXE A|F|R|I DRIVE PROGRAM [ARGUMENTS]\r\n");
        return 1;
    }
    uint16_t before = xms_free();
    uint32_t previous_dos = get_vector(0x21);
    uint32_t previous_critical = get_vector(0x24);
    put_cells(1, static_cast<uint8_t>(drive), answer_code(answer), previous_dos, get_vector(0x23));
    set_vector(0x24, static_cast<uint32_t>(code_segment()) << 16 | code_offset(answer_handler));
    set_vector(0x21, static_cast<uint32_t>(code_segment()) << 16 | code_offset(dos_hook));
    block.tail_offset = near_offset(tail);
    block.tail_segment = data_segment();
    block.fcb1_offset = block.fcb2_offset = near_offset(empty_fcb);
    block.fcb1_segment = block.fcb2_segment = data_segment();
    dos_regs run = dos_regs_for(DOS_EXEC);
    run.dx = near_offset(program);
    run.bx = near_offset(&block);
    bool started = dos_call(run);
    set_vector(0x21, previous_dos);
    set_vector(0x24, previous_critical);
    dos_regs code = dos_regs_for(static_cast<uint16_t>(DOS_RETURN_CODE << 8));
    dos_call(code);
    uint16_t after = xms_free();
    put(started ? "criterr: program ran\r\n" : "criterr: program did not start\r\n");
    put_number("criterr: answer to DOS = ", returned_answer());
    put_number("criterr: xms free before = ", before);
    put_number("criterr: xms free after = ", after);
    return started ? (code.ax & 0xFF) : 1;
}
