// Built into every target of the ThreadSanitizer build (-DZAVL_TSAN=ON): a report fails the
// test that caused it, also when it comes from build/zavl run by an end-to-end test (exit
// code 86 is none the program uses). Options given in TSAN_OPTIONS still override these.

extern "C" const char* __tsan_default_options() {
    return "exitcode=86:halt_on_error=1:second_deadlock_stack=1";
}
