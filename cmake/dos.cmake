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
    -fno-tree-loop-distribute-patterns -mstringop-strategy=libcall -ffixed-edi -fcallgraph-info=su -ffunction-sections -fdata-sections -malign-data=abi -nostdinc -isystem ${ZAVL_DOS_COMPILER_INCLUDE}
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
  if(stem STREQUAL "app_screens.cpp" OR stem STREQUAL "config_config_writer.cpp" OR
     stem STREQUAL "config_config_tables.cpp")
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
# The stack the heap leaves free: the deepest chain of calls over the call graphs that the
# compiler writes beside the objects (-fcallgraph-info), and room for interrupts.
set(ZAVL_DOS_STACK ${ZAVL_DOS_DIR}/stack_bytes.ld)
add_custom_command(
  OUTPUT ${ZAVL_DOS_STACK}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/dos-stack-depth ${ZAVL_DOS_DIR}/obj ${ZAVL_DOS_STACK}
  DEPENDS ${ZAVL_DOS_OBJECTS} ${CMAKE_SOURCE_DIR}/tools/dos-stack-depth
  COMMENT "DOS: the deepest stack"
  VERBATIM)
set(ZAVL_DOS_ELF ${ZAVL_DOS_DIR}/zavl_dos.elf)
set(ZAVL_DOS_EXE ${ZAVL_DOS_DIR}/ZAVL.EXE)
add_custom_command(
  OUTPUT ${ZAVL_DOS_EXE}
  COMMAND ${ZAVL_DOS_LD} -m elf_i386 -L ${ZAVL_DOS_DIR} -T ${ZAVL_DOS_SCRIPT} --no-check-sections --gc-sections
          -nostdlib -Map=${ZAVL_DOS_DIR}/zavl_dos.map -o ${ZAVL_DOS_ELF} ${ZAVL_DOS_OBJECTS}
  COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_ELF} ${ZAVL_DOS_EXE}
  DEPENDS ${ZAVL_DOS_OBJECTS} ${ZAVL_DOS_SCRIPT} ${ZAVL_DOS_STACK}
  COMMENT "DOS: linking ZAVL.EXE"
  VERBATIM)
add_custom_target(zavl_dos ALL DEPENDS ${ZAVL_DOS_EXE})

# A program of its own: one more source under tests/dos compiled and linked with the given
# objects of ZAVL.EXE (built first, so that no object rule runs twice in a parallel build).
# Its path is left in the variable <target>_EXE.
function(zavl_dos_program target exe_name source)
  set(object ${ZAVL_DOS_DIR}/obj/${target}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
    DEPENDS ${source}
    DEPFILE ${object}.d
    COMMENT "DOS: ${target}"
    VERBATIM)
  set(exe ${ZAVL_DOS_DIR}/${exe_name})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${ZAVL_DOS_LD} -m elf_i386 -L ${ZAVL_DOS_DIR} -T ${ZAVL_DOS_SCRIPT} --no-check-sections
            --gc-sections -nostdlib -o ${ZAVL_DOS_DIR}/${target}.elf ${ARGN} ${object}
    COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/${target}.elf ${exe}
    DEPENDS ${ARGN} ${object} ${ZAVL_DOS_SCRIPT}
    COMMENT "DOS: linking ${exe_name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${exe})
  add_dependencies(${target} zavl_dos)
  set(${target}_EXE ${exe} PARENT_SCOPE)
endfunction()

# ZAVL86.EXE: a test build that sees a virtual-8086 machine (tests/dos/cpu_mode_v86_dos.cpp
# instead of src/rt/cpu_mode_dos.cpp), for the fallback to the 64 KB heap.
set(ZAVL_DOS_V86_OBJECTS ${ZAVL_DOS_OBJECTS})
list(REMOVE_ITEM ZAVL_DOS_V86_OBJECTS ${ZAVL_DOS_DIR}/obj/rt_cpu_mode_dos.cpp.o)
zavl_dos_program(zavl_dos_v86 ZAVL86.EXE ${CMAKE_SOURCE_DIR}/tests/dos/cpu_mode_v86_dos.cpp
                 ${ZAVL_DOS_V86_OBJECTS})
set(ZAVL_DOS_V86_EXE ${zavl_dos_v86_EXE})

# PROBE.EXE: the DOS bindings alone (run-time, file services, drive internals, memory),
# each call reported on standard output, for the DOSBox tests.
set(ZAVL_DOS_PROBE_OBJECTS ${start_object})
foreach(stem rt_text.cpp rt_text_dos.cpp rt_format.cpp rt_rt_dos.cpp rt_dos_call_dos.cpp rt_heap_blocks.cpp
             rt_heap_arenas.cpp rt_memory_dos.cpp rt_memory_plan.cpp rt_cpu_mode_dos.cpp
             scan_dos_services_dos.cpp drives_dos_internals_dos.cpp)
  list(APPEND ZAVL_DOS_PROBE_OBJECTS ${ZAVL_DOS_DIR}/obj/${stem}.o)
endforeach()
zavl_dos_program(zavl_dos_probe PROBE.EXE ${CMAKE_SOURCE_DIR}/tests/dos/probe_dos.cpp ${ZAVL_DOS_PROBE_OBJECTS})
set(ZAVL_DOS_PROBE ${zavl_dos_probe_EXE})

# The measurement of the stack on call graphs of its own.
add_test(NAME dos_stack_depth COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/tools/dos_stack_depth_test.py)

# The DOSBox tests: ZAVL.EXE run headless on folders the script makes.
add_test(NAME dos_dosbox
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/dos/run-dosbox-tests ${ZAVL_DOS_EXE}
                 ${CMAKE_BINARY_DIR}/zavl ${ZAVL_DOS_PROBE} ${ZAVL_DOS_V86_EXE} ${ZAVL_DOS_DIR}/CRITERR.EXE)
set_tests_properties(dos_dosbox PROPERTIES TIMEOUT 300)

# The test tools of the DOSBox video tests: each is one source under tests/dos with the
# program's start-up code, the tools' small run-time (tests/dos/tool_runtime_dos.cpp,
# compiled per tool so that no rule is shared between targets) and the given objects of
# the program. They build after ZAVL.EXE, whose objects they link, so no object rule runs
# twice in a parallel build.
function(zavl_dos_tool target exe_name source)
  set(object ${ZAVL_DOS_DIR}/obj/${target}.o)
  set(runtime_object ${ZAVL_DOS_DIR}/obj/${target}_runtime.o)
  set(runtime_source ${CMAKE_SOURCE_DIR}/tests/dos/tool_runtime_dos.cpp)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -c ${source} -o ${object}
    DEPENDS ${source}
    IMPLICIT_DEPENDS CXX ${source}
    COMMENT "DOS: ${target}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${runtime_object}
    COMMAND ${CMAKE_CXX_COMPILER} ${ZAVL_DOS_FLAGS} -c ${runtime_source} -o ${runtime_object}
    DEPENDS ${runtime_source}
    COMMENT "DOS: ${target} run-time"
    VERBATIM)
  set(linked ${start_object} ${ARGN} ${object} ${runtime_object})
  set(exe ${ZAVL_DOS_DIR}/${exe_name})
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${ZAVL_DOS_LD} -m elf_i386 -L ${ZAVL_DOS_DIR} -T ${ZAVL_DOS_SCRIPT} --no-check-sections -nostdlib
            --gc-sections -o ${ZAVL_DOS_DIR}/${target}.elf ${linked}
    COMMAND ${ZAVL_DOS_OBJCOPY} -O binary ${ZAVL_DOS_DIR}/${target}.elf ${exe}
    DEPENDS ${linked} ${ZAVL_DOS_SCRIPT}
    COMMENT "DOS: linking ${exe_name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${exe})
  add_dependencies(${target} zavl_dos)
endfunction()

set(ZAVL_DOS_OBJ ${ZAVL_DOS_DIR}/obj)

# SCRDUMP.EXE: the visible page of video memory, with mode, geometry and cursor, into a file.
zavl_dos_tool(zavl_scrdump SCRDUMP.EXE ${CMAKE_SOURCE_DIR}/tests/dos/scrdump_dos.cpp
              ${ZAVL_DOS_OBJ}/rt_dos_call_dos.cpp.o)
set(ZAVL_SCRDUMP_EXE ${ZAVL_DOS_DIR}/SCRDUMP.EXE)

# VIDPROBE.EXE: the video state and the text engine's decisions on the machine.
zavl_dos_tool(zavl_vidprobe VIDPROBE.EXE ${CMAKE_SOURCE_DIR}/tests/dos/vidprobe_dos.cpp
              ${ZAVL_DOS_OBJ}/rt_dos_call_dos.cpp.o ${ZAVL_DOS_OBJ}/console_video_state.cpp.o
              ${ZAVL_DOS_OBJ}/console_text_engine.cpp.o ${ZAVL_DOS_OBJ}/console_pc_hw_dos.cpp.o
              ${ZAVL_DOS_OBJ}/console_engine.cpp.o ${ZAVL_DOS_OBJ}/console_writer_dos.cpp.o
              ${ZAVL_DOS_OBJ}/rt_cells_dos.cpp.o ${ZAVL_DOS_OBJ}/rt_glyphs_dos.cpp.o)
set(ZAVL_VIDPROBE_EXE ${ZAVL_DOS_DIR}/VIDPROBE.EXE)

# KEYS.EXE: keys typed ahead into the BIOS keyboard buffer.
zavl_dos_tool(zavl_keys KEYS.EXE ${CMAKE_SOURCE_DIR}/tests/dos/keys_dos.cpp
              ${ZAVL_DOS_OBJ}/rt_dos_call_dos.cpp.o ${ZAVL_DOS_OBJ}/console_pc_hw_dos.cpp.o)
set(ZAVL_KEYS_EXE ${ZAVL_DOS_DIR}/KEYS.EXE)

# CRITERR.EXE: a program run with a critical error raised at its first search of a drive.
zavl_dos_tool(zavl_criterr CRITERR.EXE ${CMAKE_SOURCE_DIR}/tests/dos/criterr_dos.cpp
              ${ZAVL_DOS_OBJ}/rt_dos_call_dos.cpp.o)
set(ZAVL_CRITERR_EXE ${ZAVL_DOS_DIR}/CRITERR.EXE)

# The DOSBox video tests: ZAVL.EXE in colour on each emulated adapter, the screen read back.
add_test(NAME dos_video
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dos/video_tests.py ${ZAVL_DOS_EXE}
                 ${ZAVL_SCRDUMP_EXE} ${ZAVL_VIDPROBE_EXE} ${ZAVL_KEYS_EXE})
set_tests_properties(dos_video PROPERTIES TIMEOUT 120)

# The DOS 7.10 tests with long names: ZAVL.EXE under DOSBox-X (the npm package emulators,
# installed by `npm ci --prefix tests/dos`), compared with the host build.
add_test(NAME dos_dosbox_x
         COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/dos/dosbox_x_tests.py ${ZAVL_DOS_EXE}
                 ${CMAKE_BINARY_DIR}/zavl ${ZAVL_SCRDUMP_EXE} ${ZAVL_DOS_PROBE})
set_tests_properties(dos_dosbox_x PROPERTIES TIMEOUT 300)
