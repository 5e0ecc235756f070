/* Linker script of the DOS program: a small-model .EXE written by ld itself.
   File: a 32-byte MZ header without relocations, the code (its own segment, from
   offset 0), then the data segment's initialised part (read-only data, data, the
   constructor table). In memory the data segment is 64 KB: that part, then .bss,
   the heap, and the stack at its top. DOS sets SS to the data segment and the
   start-up code copies it into DS and ES. Both segments start at offset 0, hence
   --no-check-sections. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* STACK_BYTES: the stack kept free at the top, the deepest chain of calls the program can
   make and room for interrupts, measured from the compiler's call graph by
   tools/dos-stack-depth when the program is built (stack_bytes.ld in the build folder).
   The heap never reaches into it. */
INCLUDE stack_bytes.ld
__stack_top = 0xFFFC;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                                   /* "MZ" */
        SHORT(__image_bytes % 512)                      /* bytes in the last page */
        SHORT((__image_bytes + 511) / 512)              /* 512-byte pages */
        SHORT(0)                                        /* relocation entries */
        SHORT(2)                                        /* header paragraphs */
        SHORT(__extra_paragraphs)                       /* minimum extra memory */
        SHORT(__extra_paragraphs)                       /* maximum extra memory */
        SHORT(__code_paragraphs)                        /* SS, relative */
        SHORT(__stack_top)                              /* SP */
        SHORT(0)                                        /* checksum */
        SHORT(_start)                                   /* IP */
        SHORT(0)                                        /* CS, relative */
        SHORT(0x1C)                                     /* relocation table offset */
        SHORT(0)                                        /* overlay number */
        LONG(0)
    }

    .text 0 : AT(32)
    {
        KEEP(*(.text.start))
        *(.text .text.*)
        . = ALIGN(16);
    }
    __code_bytes = SIZEOF(.text);
    __code_paragraphs = __code_bytes / 16;

    .data 0 : AT(32 + __code_bytes)
    {
        *(EXCLUDE_FILE(*app_screens.cpp.o *config_config_tables.cpp.o *config_config_writer.cpp.o) .rodata .rodata.*)
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
        KEEP(*(.init_array))
        __init_array_end = .;
    }

    /* Read-only data that only one step of the start-up needs: the tables and texts of
       the configuration file (read, and written if at all, before the command line is
       parsed) and those of the help and information screens (needed only when one of
       them was asked for). main_dos.cpp gives their room to the heap once they are no
       longer needed. The three files are compiled without constant merging, so no other
       file's text can end up here. */
    .rare ADDR(.data) + SIZEOF(.data) : AT(32 + __code_bytes + SIZEOF(.data))
    {
        __config_texts_start = .;
        *config_config_tables.cpp.o(.rodata .rodata.*)
        *config_config_writer.cpp.o(.rodata .rodata.*)
        __config_texts_end = .;
        __screen_texts_start = .;
        *app_screens.cpp.o(.rodata .rodata.*)
        __screen_texts_end = .;
        . = ALIGN(16);
    }
    __data_bytes = SIZEOF(.data) + SIZEOF(.rare);

    .bss ADDR(.rare) + SIZEOF(.rare) (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    __heap_start = __bss_end;
    __heap_end = __stack_top + 4 - STACK_BYTES;
    __image_bytes = 32 + __code_bytes + __data_bytes;
    __extra_paragraphs = (0x10000 - __data_bytes) / 16;

    ASSERT(__code_bytes <= 0x10000, "the code does not fit its 64 KB segment")
    ASSERT(__heap_start + 0x400 <= __heap_end, "the data leave no room for the heap")

    /DISCARD/ :
    {
        *(.comment) *(.note*) *(.eh_frame*) *(.debug*) *(.gnu*) *(.rel*)
        *(.fini_array*) *(.ctors*) *(.dtors*)
    }
}
