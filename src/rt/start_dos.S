# Start-up code of the DOS program (small model .EXE: code in its own segment; data,
# heap and stack in one more, DS = ES = SS) and the generic interrupt caller.
# The code is 16-bit; the compiler's code uses 32-bit registers with operand-size
# prefixes, so the high halves of ESP and EBP are cleared before any of it runs.

        .code16

        .section .text.start, "ax"
        .globl  _start
# DOS enters with DS = ES = the program segment prefix, CS:IP and SS:SP from the header
# (SS = the data segment).
_start:
        # The compiled code needs a 386: FLAGS bits 12-15 always read 1 on an 8086 or
        # 80186 and always 0 on an 80286 in real mode; a 386 keeps what is written.
        pushfw                          # the flags as DOS gave them, restored after
        pushfw
        popw    %ax
        movw    %ax, %cx
        andw    $0x0FFF, %ax
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      no_386
        orw     $0xF000, %cx
        pushw   %cx
        popfw
        pushfw
        popw    %ax
        testw   $0xF000, %ax
        jz      no_386
        popfw
        movw    %ds, %bx                # the program segment prefix
        movw    %ss, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movw    %ax, %cs:break_data_segment
        movl    $__stack_top, %esp
        xorl    %ebp, %ebp
        cld
        movw    $__bss_start, %di       # .bss is not in the file: clear it
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    %bx, psp_segment
        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si  # static constructors, in order
        jae     2f
        calll   *(%si)
        addw    $4, %si
        jmp     1b
2:      calll   zavl_dos_main
        movb    $0x4C, %ah              # 21/4C terminate with return code AL
        int     $0x21

no_386:
        pushw   %cs
        popw    %ds
        movw    $no_386_text, %dx
        movb    $0x09, %ah              # 21/09 write a $-terminated text
        int     $0x21
        movw    $0x4C01, %ax            # 21/4C terminate with return code 1
        int     $0x21
no_386_text:
        .ascii  "ZAVL needs an 80386 or later processor.\r\n$"

        .text
# The registers the callers of int_call and far_call keep (22 bytes).
        .macro  save_caller_registers
        pushl   %ebp
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushw   %ds
        pushw   %es
        pushw   %fs
        .endm

        .globl  int_call
# void int_call(uint8_t number, dos_regs* regs), cdecl with 32-bit slots.
# dos_regs: ax 0, bx 2, cx 4, dx 6, si 8, di 10, ds 12, es 14, flags 16.
int_call:
        save_caller_registers
        movzbl  26(%esp), %ebx          # number (22 bytes saved, 4 of return address)
        shlw    $2, %bx
        xorw    %ax, %ax
        movw    %ax, %fs
        movl    %fs:(%bx), %eax         # the interrupt vector at 0000:number*4
        jmp     vector_call

        .globl  far_call
# void far_call(uint32_t address, dos_regs* regs): as int_call, through the far address
# given (segment in the high word), such as the entry of the XMS driver; the flags word
# pushed for it is left behind by its far return, and dropped with the stack pointer.
far_call:
        save_caller_registers
        movl    26(%esp), %eax
vector_call:
        movl    %eax, %cs:int_vector
        movl    30(%esp), %esi          # regs
        pushw   %si
        movw    %sp, %cs:int_saved_sp
        movw    0(%si), %ax
        movw    2(%si), %bx
        movw    4(%si), %cx
        movw    6(%si), %dx
        movw    10(%si), %di
        movw    14(%si), %es
        pushw   8(%si)
        pushw   12(%si)
        testb   $1, 16(%si)             # the carry flag the caller asked for
        jz      3f
        stc
        jmp     4f
3:      clc
4:      popw    %ds
        popw    %si
        pushfw                          # what INT does: flags, IF cleared, far call
        cli
        lcallw  *%cs:int_vector
        pushfw
        pushw   %ds
        pushw   %si
        movw    %ss, %si
        movw    %si, %ds
        movw    %cs:int_saved_sp, %si
        movw    (%si), %si              # regs again
        movw    %ax, 0(%si)
        movw    %bx, 2(%si)
        movw    %cx, 4(%si)
        movw    %dx, 6(%si)
        movw    %di, 10(%si)
        movw    %es, 14(%si)
        popw    8(%si)
        popw    12(%si)
        popw    16(%si)
        movw    %cs:int_saved_sp, %sp   # INT 25h leaves its flags word behind
        addw    $2, %sp
        popw    %fs
        popw    %es
        popw    %ds
        popl    %edi
        popl    %esi
        popl    %ebx
        popl    %ebp
        # A DOS or BIOS service may have put the segment limits back to 64 KB (a protected-
        # mode block move of a disk cache or of the XMS driver): flat real mode again.
        cmpb    $0, flat_real_mode_active
        je      5f
        calll   enter_flat_real_mode
5:      retl

# Scratch of the caller, kept in the code segment so that DS may hold anything while
# the interrupt runs.
int_vector:
        .long   0
int_saved_sp:
        .word   0

        .globl  machine_status_word
# uint32_t machine_status_word(void): the low word of CR0 (SMSW works in virtual-8086
# mode too); bit 0 set in what DOS calls real mode means virtual-8086 mode.
machine_status_word:
        xorl    %eax, %eax
        smsw    %ax
        retl

        .globl  enter_flat_real_mode
# uint32_t enter_flat_real_mode(void): flat real mode. A short switch to protected mode
# loads DS, ES, FS, GS and SS from a data descriptor of 4 GB (with a 16-bit stack); back
# in real mode they get their own values again: the bases follow the values as always,
# while the 4 GB limits stay until something loads the registers in protected mode. CS
# keeps its real-mode contents throughout. Returns the limit that LSL reads back from
# the descriptor, 0FFFFFFFFh when the processor took it. Interrupts are off meanwhile.
enter_flat_real_mode:
        pushl   %ebx
        pushfl
        cli
        pushw   %fs
        pushw   %gs
        movw    %ds, %bx                # DS = ES = SS: the data segment
        movzwl  %bx, %eax
        shll    $4, %eax
        addl    $flat_gdt, %eax         # the table's linear address
        movl    %eax, flat_gdtr + 2
        lgdtl   flat_gdtr
        movl    %cr0, %eax
        orb     $1, %al                 # PE
        movl    %eax, %cr0
        jmp     1f                      # the prefetched instructions go
1:      movw    $FLAT_SELECTOR, %dx
        movw    %dx, %ds
        movw    %dx, %es
        movw    %dx, %fs
        movw    %dx, %gs
        movw    %dx, %ss
        lsll    %edx, %ecx
        andb    $0xFE, %al
        movl    %eax, %cr0
        jmp     2f
2:      movw    %bx, %ss                # the stack first: the pops below use it
        movw    %bx, %ds
        movw    %bx, %es
        popw    %gs
        popw    %fs
        popfl
        popl    %ebx
        movl    %ecx, %eax
        retl

        .globl  break_data_segment
# The data segment, where code entered from outside (INT 23h, memory_dos.cpp) finds it.
break_data_segment:
        .word   0
        .globl  critical_previous
# The critical-error handler (INT 24h) that was in place, which memory_dos.cpp's asks
# (written there through CS).
critical_previous:
        .long   0

        .data
# The descriptor table of flat_real_mode: the null descriptor and one data descriptor,
# base 0, limit 0FFFFFh in 4 KB pages, present, writable, 16-bit (for SS).
        .equ    FLAT_SELECTOR, 8
        .p2align 3
flat_gdt:
        .quad   0
        .word   0xFFFF, 0x0000
        .byte   0x00, 0x92, 0x8F, 0x00
flat_gdtr:
        .word   15                      # limit of the table
        .long   0                       # its linear address, set before each load
        .globl  flat_real_mode_active
flat_real_mode_active:                  # set once the heap uses memory beyond 64 KB
        .byte   0

        .section .note.GNU-stack, "", @progbits
