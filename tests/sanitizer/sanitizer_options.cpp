// Built into every target of the sanitizer build (-DZAVL_SANITIZE=ON): the sanitizers' own
// defaults, so that a report fails the test that caused it, also when it comes from
// build/zavl run by an end-to-end test (exit code 86 is none the program uses). Options
// given in ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS still override these.

extern "C" const char* __asan_default_options() {
    return "exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}

extern "C" const char* __ubsan_default_options() {
    return "exitcode=86:print_stacktrace=1:halt_on_error=1";
}

// The unit tests' exit trap turns exit_program into an exception where the real program's
// process ends: what the run held when its heap gave out (the list's blocks, a tree cut
// short) is left as the program leaves it, to the end of the process. Those two tests'
// leaks are no fault of the program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:Exit_EveryAllocationFailureEndsWithOutOfMemory_Test\n"
           "leak:TreeScan_ExhaustedHeapEndsWithOutOfMemory_Test\n";
}
