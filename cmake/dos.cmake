# The DOS build: build/dos/ZAVL.EXE, a small-model real-mode program made from the core
# and the *_dos bindings by the machine's g++ (-m16 -march=i386) and GNU ld with the
# project's linker script (src/rt/zavl_dos.ld) and start-up code (src/rt/start_dos.S).

find_program(ZAVL_DOS_LD NAMES ld)
find_program(ZAVL_DOS_OBJCOPY NAMES objcopy)
if(NOT ZAVL_DOS_LD OR NOT ZAVL_DOS_OBJCOPY)
  message(WARNING "GNU ld or objcopy missing: the DOS build is left out")
  return()
endif()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE ZAVL_DOS_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

set(ZAVL_DOS_DIR ${CMAKE_BINARY_DIR}/dos)
set(ZAVL_DOS_FLAGS
    -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics
    -fno-use-cxa-atexit -nostdlib -fno-pic -fno-asynchronous-unwind-tables
    -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections -malign-data=abi -nostdinc -isystem ${ZAVL_DOS_COMPILER_INCLUDE}
    -I${CMAKE_SOURCE_DIR}/src -DZAVL_DOS -std=c++20 ${ZAVL_WARNINGS})

# The core (every source but the host bindings and main_host) and the DOS bindings.
set(ZAVL_DOS_SOURCES)
foreach(source ${ALL_SOURCES})
  if(NOT source MATCHES "_host\\.cpp$")
    list(APPEND ZAVL_DOS_SOURCES ${source})
  endif()
endforeach()

set(ZAVL_DOS_OBJECTS)
set(start_object ${ZAVL_DOS_DIR}/obj/start_dos.o)
add_custom_command(
  OUTPUT ${start_object}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAVL_DOS_DIR}/obj
  COMMAND ${CMAKE_CXX_COMPILER} -m16 -march=i386 -c ${CMAKE_SOURCE_DIR}/src/rt/start_dos.S
          -o ${start_object}
  DEPENDS ${CMAKE_SOURCE_DIR}/src/rt/start_dos.S
  COMMENT "DOS start-up code"
  VERBATIM)
list(APPEND ZAVL_DOS_OBJECTS ${start_object})

foreach(source ${ZAVL_DOS_SOURCES})
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${source})
  string(REPLACE "/" "_" stem ${relative})
  set(object ${ZAVL_DOS_DIR}/obj/${stem}.o)
  # Texts whose room the heap takes over after start-up (zavl_dos.ld) must not be
  # shared with other files through constant merging.
  set(own_texts)
  if(stem STREQUAL "app_screens.cpp" OR stem STREQUAL "config_config_writer.cpp")
    set(own_texts -fno-merge-constants)
  endif()
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZAVL_DOS_DIR}/obj
    COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} ${own_texts} -MD -MF ${object}.d -c ${source}
            -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS: ${relative}"
    VERBATIM)
  list(APPEND ZAVL_DOS_OBJECTS ${object})
endforeach()

set(ZAVL_DOS_SCRIPT ${CMAKE_SOURCE_DIR}/src/rt/zavl_dos.ld)
set(ZAVL_DOS_ELF ${ZAVL_DOS_DIR}/zavl_dos.elf)
set(ZAVL_DOS_EXE ${ZAVL_DOS_DIR}/ZAVL.EXE)
add_custom_command(
  OUTPUT ${ZAVL_DOS_EXE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -T ${ZAVL_DOS_SCRIPT} --no-check-sections --gc-sections -nostdlib
          -Map=${ZAVL_DOS_DIR}/zavl_dos.map -o ${ZAVL_DOS_ELF} ${ZAVL_DOS_OBJECTS}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_ELF} ${ZAVL_DOS_EXE}
  DEPENDS ${ZAVL_DOS_OBJECTS} ${ZAVL_DOS_SCRIPT}
  COMMENT "DOS: linking ZAVL.EXE"
  VERBATIM)
add_custom_target(zavl_dos ALL DEPENDS ${ZAVL_DOS_EXE})

# PROBE.EXE: the DOS bindings alone (run-time, file services, drive internals), each call
# reported on standard output, for the DOSBox tests.
set(probe_source ${CMAKE_SOURCE_DIR}/tests/dos/probe_dos.cpp)
set(probe_object ${ZAVL_DOS_DIR}/obj/probe_dos.o)
add_custom_command(
  OUTPUT ${probe_object}
  COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -MD -MF ${probe_object}.d -c ${probe_source}
          -o ${probe_object}
  DEPENDS ${probe_source}
  DEPFILE ${probe_object}.d
  COMMENT "DOS: probe_dos.cpp"
  VERBATIM)
set(ZAVL_DOS_PROBE_OBJECTS ${start_object} ${probe_object})
foreach(stem rt_text.cpp rt_text_dos.cpp rt_format.cpp rt_rt_dos.cpp rt_dos_call_dos.cpp rt_heap_blocks.cpp
             scan_dos_services_dos.cpp drives_dos_internals_dos.cpp)
  list(APPEND ZAVL_DOS_PROBE_OBJECTS ${ZAVL_DOS_DIR}/obj/${stem}.o)
endforeach()
set(ZAVL_DOS_PROBE ${ZAVL_DOS_DIR}/PROBE.EXE)
add_custom_command(
  OUTPUT ${ZAVL_DOS_PROBE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -T ${ZAVL_DOS_SCRIPT} --no-check-sections --gc-sections
          -nostdlib -o ${ZAVL_DOS_DIR}/probe_dos.elf ${ZAVL_DOS_PROBE_OBJECTS}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/probe_dos.elf ${ZAVL_DOS_PROBE}
  DEPENDS ${ZAVL_DOS_PROBE_OBJECTS} ${ZAVL_DOS_SCRIPT}
  COMMENT "DOS: linking PROBE.EXE"
  VERBATIM)
add_custom_target(zavl_dos_probe ALL DEPENDS ${ZAVL_DOS_PROBE})
# The objects' rules belong to zavl_dos; building it first keeps a parallel build from
# running one rule twice at once.
add_dependencies(zavl_dos_probe zavl_dos)

# The DOSBox tests: ZAVL.EXE run headless on folders the script makes.
add_test(NAME dos_dosbox
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dos/run-dosbox-tests ${ZAVL_DOS_EXE}
                 ${CMAKE_BINARY_DIR}/zavl ${ZAVL_DOS_PROBE})
set_tests_properties(dos_dosbox PROPERTIES TIMEOUT 300)

# The screen-dump tool of the DOSBox video tests (tests/dos/scrdump_dos.cpp): the
# program's start-up code and interrupt caller with a main of its own.
set(ZAVL_SCRDUMP_OBJECT ${ZAVL_DOS_DIR}/obj/scrdump_dos.o)
add_custom_command(
  OUTPUT ${ZAVL_SCRDUMP_OBJECT}
  COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -c ${CMAKE_SOURCE_DIR}/tests/dos/scrdump_dos.cpp
          -o ${ZAVL_SCRDUMP_OBJECT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/scrdump_dos.cpp ${CMAKE_SOURCE_DIR}/src/rt/dos_call.h
  COMMENT "DOS: scrdump_dos.cpp"
  VERBATIM)
set(ZAVL_SCRDUMP_EXE ${ZAVL_DOS_DIR}/SCRDUMP.EXE)
add_custom_command(
  OUTPUT ${ZAVL_SCRDUMP_EXE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -T ${ZAVL_DOS_SCRIPT} --no-check-sections -nostdlib
          --gc-sections -o ${ZAVL_DOS_DIR}/scrdump.elf ${start_object} ${ZAVL_DOS_DIR}/obj/rt_dos_call_dos.cpp.o
          ${ZAVL_SCRDUMP_OBJECT}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/scrdump.elf ${ZAVL_SCRDUMP_EXE}
  DEPENDS ${start_object} ${ZAVL_DOS_DIR}/obj/rt_dos_call_dos.cpp.o ${ZAVL_SCRDUMP_OBJECT}
          ${ZAVL_DOS_SCRIPT}
  COMMENT "DOS: linking SCRDUMP.EXE"
  VERBATIM)
add_custom_target(zavl_scrdump ALL DEPENDS ${ZAVL_SCRDUMP_EXE})
add_dependencies(zavl_scrdump zavl_dos)

# VIDPROBE.EXE (tests/dos/vidprobe_dos.cpp): the video state and the text engine's
# decisions on the machine, for the same tests.
set(ZAVL_VIDPROBE_OBJECT ${ZAVL_DOS_DIR}/obj/vidprobe_dos.o)
add_custom_command(
  OUTPUT ${ZAVL_VIDPROBE_OBJECT}
  COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -c ${CMAKE_SOURCE_DIR}/tests/dos/vidprobe_dos.cpp
          -o ${ZAVL_VIDPROBE_OBJECT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/vidprobe_dos.cpp
  IMPLICIT_DEPENDS CXX ${CMAKE_SOURCE_DIR}/tests/dos/vidprobe_dos.cpp
  COMMENT "DOS: vidprobe_dos.cpp"
  VERBATIM)
set(ZAVL_VIDPROBE_LINKED ${start_object} ${ZAVL_DOS_DIR}/obj/rt_dos_call_dos.cpp.o
    ${ZAVL_DOS_DIR}/obj/console_video_state.cpp.o ${ZAVL_DOS_DIR}/obj/console_text_engine.cpp.o
    ${ZAVL_DOS_DIR}/obj/console_pc_hw_dos.cpp.o ${ZAVL_DOS_DIR}/obj/console_engine.cpp.o
    ${ZAVL_DOS_DIR}/obj/console_writer_dos.cpp.o ${ZAVL_DOS_DIR}/obj/rt_cells_dos.cpp.o
    ${ZAVL_DOS_DIR}/obj/rt_glyphs_dos.cpp.o ${ZAVL_VIDPROBE_OBJECT})
set(ZAVL_VIDPROBE_EXE ${ZAVL_DOS_DIR}/VIDPROBE.EXE)
add_custom_command(
  OUTPUT ${ZAVL_VIDPROBE_EXE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -T ${ZAVL_DOS_SCRIPT} --no-check-sections -nostdlib
          --gc-sections -o ${ZAVL_DOS_DIR}/vidprobe.elf ${ZAVL_VIDPROBE_LINKED}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/vidprobe.elf ${ZAVL_VIDPROBE_EXE}
  DEPENDS ${ZAVL_VIDPROBE_LINKED} ${ZAVL_DOS_SCRIPT}
  COMMENT "DOS: linking VIDPROBE.EXE"
  VERBATIM)
add_custom_target(zavl_vidprobe ALL DEPENDS ${ZAVL_VIDPROBE_EXE})

# KEYS.EXE (tests/dos/keys_dos.cpp): keys typed ahead into the BIOS keyboard buffer.
set(ZAVL_KEYS_OBJECT ${ZAVL_DOS_DIR}/obj/keys_dos.o)
add_custom_command(
  OUTPUT ${ZAVL_KEYS_OBJECT}
  COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -c ${CMAKE_SOURCE_DIR}/tests/dos/keys_dos.cpp
          -o ${ZAVL_KEYS_OBJECT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/keys_dos.cpp ${CMAKE_SOURCE_DIR}/src/console/pc_bios.h
  COMMENT "DOS: keys_dos.cpp"
  VERBATIM)
set(ZAVL_KEYS_LINKED ${start_object} ${ZAVL_DOS_DIR}/obj/rt_dos_call_dos.cpp.o
    ${ZAVL_DOS_DIR}/obj/console_pc_hw_dos.cpp.o ${ZAVL_KEYS_OBJECT})
set(ZAVL_KEYS_EXE ${ZAVL_DOS_DIR}/KEYS.EXE)
add_custom_command(
  OUTPUT ${ZAVL_KEYS_EXE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -T ${ZAVL_DOS_SCRIPT} --no-check-sections -nostdlib
          --gc-sections -o ${ZAVL_DOS_DIR}/keys.elf ${ZAVL_KEYS_LINKED}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/keys.elf ${ZAVL_KEYS_EXE}
  DEPENDS ${ZAVL_KEYS_LINKED} ${ZAVL_DOS_SCRIPT}
  COMMENT "DOS: linking KEYS.EXE"
  VERBATIM)
add_custom_target(zavl_keys ALL DEPENDS ${ZAVL_KEYS_EXE})

# The DOSBox video tests: ZAVL.EXE in colour on each emulated adapter, the screen read back.
add_test(NAME dos_video
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dos/video_tests.py ${ZAVL_DOS_EXE}
                 ${ZAVL_SCRDUMP_EXE} ${ZAVL_VIDPROBE_EXE} ${ZAVL_KEYS_EXE})
set_tests_properties(dos_video PROPERTIES TIMEOUT 120)
