// Standard output of the host run-time: a failed write ends the output once, through the
// failure handler; a descriptor inherited in non-blocking mode is waited for, not failed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "rt/rt.h"
#include "rt/rt_host_hooks.h"

namespace {

// Runs body in a child whose standard output is out_fd; returns its exit status.
template <typename Body>
int in_child(int out_fd, Body body) {
    pid_t child = fork();
    if (child == 0) {
        dup2(out_fd, 1);
        close(out_fd);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int failures = 0;
void count_failure() { ++failures; }

TEST(RtOutput, AFailedWriteCallsTheHandlerOnceAndWritesNoMore) {
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int status = in_child(full, [] {
        rt_set_out_failure_handler(count_failure);
        std::string block(100000, 'x');
        rt_out_bytes(block.data(), block.size());
        rt_out("more\n");
        rt_out_flush();
        rt_out_flush();
        _exit(failures == 1 ? 0 : 10 + failures);
    });
    EXPECT_EQ(0, status);
}

TEST(RtOutput, ANonBlockingPipeIsWaitedFor) {
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    ASSERT_EQ(0, fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK));
    const size_t total = 1 << 20;   // far more than the pipe holds
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        rt_set_out_failure_handler([] { _exit(3); });
        std::string block(total, 'y');
        rt_out_bytes(block.data(), block.size());
        rt_out_flush();
        _exit(0);
    }
    close(fds[1]);
    usleep(100000);   // the pipe fills while nobody reads
    size_t got = 0;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got += static_cast<size_t>(n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(total, got);
}

}  // namespace
