/*
 * Sends the runtime's output into one shared captured_output and turns its exit into a thrown
 * program_exit.
 */
#include "support/exit_trap.h"

#include "rt/rt.h"
#include "rt/rt_host_hooks.h"

namespace {

captured_output output;

void capture_out(const char* bytes, size_t n) { output.out.append(bytes, n); }
void capture_err(const char* bytes, size_t n) { output.err.append(bytes, n); }

[[noreturn]] void throw_exit(int code) { throw program_exit{code}; }

}  // namespace

void install_exit_trap() {
    // Bytes still pending are flushed to the sink in force until now, before the buffer is
    // emptied, so they stay out of the new capture.
    rt_out_flush();
    output = captured_output{};
    rt_set_out_sink(capture_out);
    rt_set_err_sink(capture_err);
    rt_set_exit_trap(throw_exit);
}

void remove_exit_trap() {
    rt_out_flush();
    rt_set_out_sink(nullptr);
    rt_set_err_sink(nullptr);
    rt_set_exit_trap(nullptr);
}

captured_output& captured() {
    rt_out_flush();
    return output;
}

void clear_captured() {
    rt_out_flush();
    output = captured_output{};
}
