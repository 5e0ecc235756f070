/* Times two commands against each other in one paired run: A, B, A, B, ... each started
   afresh, and prints for each the median wall time, the median CPU time, the largest peak
   resident memory and the bytes it wrote, then the ratio of the medians.

     paired_runs [-n RUNS] [-c CPUS] [-b CPUS] [-t COLSxROWS] A ARGS... --vs B ARGS...

   -c CPUS  runs both commands on those processors only (as taskset -c CPUS does: a list
            such as 0 or 2,3 or 0-1), set in the child before exec, so no taskset process
            is timed.
   -b CPUS  runs B on these processors instead (A keeps those of -c).
   -t       gives each command a pseudo terminal of that size instead of /dev/null, drained
            as fast as the reader can (on a processor outside CPUS when there is one), with
            a cursor report answered at once, as a terminal would.
   Output, one line: median_ns_A median_ns_B cpu_ns_A cpu_ns_B peak_kib_A peak_kib_B
   bytes_A bytes_B ratio, where ratio is the median of the ratios of the pairs' wall times
   (A_i / B_i): each pair ran at nearly the same moment, so a load that comes and goes
   shifts both of its runs alike. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MAX_RUNS = 1000 };

struct result {
    long long wall_ns;
    long long cpu_ns;
    long peak_kib;
    long long bytes;
};

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int parse_cpus(const char* text, cpu_set_t* set) {
    CPU_ZERO(set);
    while (*text) {
        char* end;
        long first = strtol(text, &end, 10), last;
        if (end == text) return 0;
        last = first;
        if (*end == '-') {
            text = end + 1;
            last = strtol(text, &end, 10);
            if (end == text) return 0;
        }
        for (long cpu = first; cpu <= last; ++cpu) CPU_SET((int)cpu, set);
        text = *end == ',' ? end + 1 : end;
        if (*end && *end != ',') return 0;
    }
    return 1;
}

/* Reads the terminal until the child has closed it, as fast as it can; answers "ESC [ 6 n"
   (looked for with memmem, also across two reads) with a report of the top left corner.
   Returns the bytes read. */
static long long drain(int master) {
    static char buffer[3 + (1 << 16)];
    long long total = 0;
    size_t kept = 0;   /* the last bytes of the previous read, at the buffer's start */
    for (;;) {
        ssize_t got = read(master, buffer + kept, sizeof buffer - kept);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += got;
        size_t length = kept + (size_t)got;
        if (memmem(buffer, length, "\x1b[6n", 4)) {
            if (write(master, "\x1b[1;1R", 6) < 0) {}
            kept = 0;
            continue;
        }
        kept = length < 3 ? length : 3;
        memmove(buffer, buffer + length - kept, kept);
    }
    return total;
}

static void run_one(char** argv, const cpu_set_t* cpus, int use_cpus, const struct winsize* size,
                    const cpu_set_t* reader_cpus, struct result* out) {
    int master = -1;
    long long start = now_ns();
    pid_t pid;
    if (size) {
        pid = forkpty(&master, NULL, NULL, size);
    } else {
        pid = fork();
    }
    if (pid < 0) {
        perror("fork");
        exit(2);
    }
    if (pid == 0) {
        if (use_cpus) sched_setaffinity(0, sizeof *cpus, cpus);
        if (!size) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    out->bytes = 0;
    if (size) {
        if (reader_cpus) sched_setaffinity(0, sizeof *reader_cpus, reader_cpus);
        out->bytes = drain(master);
        close(master);
    }
    int status;
    struct rusage usage;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    out->wall_ns = now_ns() - start;
    out->cpu_ns = ((long long)usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                  ((long long)usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
    out->peak_kib = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "paired_runs: %s ended with status %d\n", argv[0], status);
    }
}

static int by_value(const void* a, const void* b) {
    long long x = *(const long long*)a, y = *(const long long*)b;
    return x < y ? -1 : x > y;
}

static long long median(long long* values, int n) {
    qsort(values, (size_t)n, sizeof *values, by_value);
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* The processors a terminal's reader may take: those of this process that the command
   does not use, or null when there are none (the reader then runs where it can). */
static const cpu_set_t* reader_set(const cpu_set_t* command, cpu_set_t* reader) {
    cpu_set_t all;
    CPU_ZERO(reader);
    if (sched_getaffinity(0, sizeof all, &all) != 0) return NULL;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all) && !CPU_ISSET(cpu, command)) CPU_SET(cpu, reader);
    }
    return CPU_COUNT(reader) > 0 ? reader : NULL;
}

int main(int argc, char** argv) {
    int runs = 5, opt;
    int use_cpus[2] = {0, 0};
    cpu_set_t cpus[2], readers[2];
    struct winsize size = {0, 0, 0, 0};
    int use_pty = 0;
    while ((opt = getopt(argc, argv, "+n:c:b:t:")) != -1) {
        switch (opt) {
        case 'n': runs = atoi(optarg); break;
        case 'c':
        case 'b':
            for (int k = opt == 'c' ? 0 : 1; k < 2; ++k) {
                if (!parse_cpus(optarg, &cpus[k])) {
                    fprintf(stderr, "paired_runs: bad cpu list %s\n", optarg);
                    return 2;
                }
                use_cpus[k] = 1;
            }
            break;
        case 't': {
            unsigned cols, rows;
            if (sscanf(optarg, "%ux%u", &cols, &rows) != 2) return 2;
            size.ws_col = (unsigned short)cols;
            size.ws_row = (unsigned short)rows;
            use_pty = 1;
            break;
        }
        default: return 2;
        }
    }
    if (runs < 1 || runs > MAX_RUNS) runs = 5;
    char** a = argv + optind;
    char** b = NULL;
    for (int i = optind; i < argc; ++i) {
        if (strcmp(argv[i], "--vs") == 0) {
            argv[i] = NULL;
            b = argv + i + 1;
        }
    }
    if (!b || !a[0] || !b[0]) {
        fprintf(stderr, "usage: paired_runs [-n RUNS] [-c CPUS] [-b CPUS] [-t COLSxROWS] A ... --vs B ...\n");
        return 2;
    }
    const cpu_set_t* reader[2] = {NULL, NULL};
    for (int k = 0; k < 2; ++k) {
        if (use_cpus[k]) reader[k] = reader_set(&cpus[k], &readers[k]);
    }
    static long long wall[2][MAX_RUNS], cpu[2][MAX_RUNS], pair_ratio[MAX_RUNS];
    long peak[2] = {0, 0};
    long long bytes[2] = {0, 0};
    struct result r;
    char** commands[2] = {a, b};
    const struct winsize* terminal = use_pty ? &size : NULL;
    for (int k = 0; k < 2; ++k) {   /* one run each to warm the caches */
        run_one(commands[k], &cpus[k], use_cpus[k], terminal, reader[k], &r);
    }
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            run_one(commands[k], &cpus[k], use_cpus[k], terminal, reader[k], &r);
            wall[k][i] = r.wall_ns;
            cpu[k][i] = r.cpu_ns;
            if (r.peak_kib > peak[k]) peak[k] = r.peak_kib;
            bytes[k] = r.bytes;
        }
        pair_ratio[i] = wall[1][i] > 0 ? wall[0][i] * 1000000LL / wall[1][i] : 0;
    }
    long long ratio = median(pair_ratio, runs);
    printf("%lld %lld %lld %lld %ld %ld %lld %lld %.4f\n", median(wall[0], runs), median(wall[1], runs),
           median(cpu[0], runs), median(cpu[1], runs), peak[0], peak[1], bytes[0], bytes[1],
           (double)ratio / 1e6);
    return 0;
}
