// measure OUT ERR PROGRAM [ARG...]
//
// Runs PROGRAM once with standard output to OUT and standard error to ERR
// (paths; /dev/null throws away) and prints one line:
//   <wall seconds> <user seconds> <system seconds> <peak RSS in KiB> <exit status>
// The times come from the clock and from the child's resource usage. The
// files are opened (and truncated) before the clock starts.

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double seconds(const timespec& t) {
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Opens `path` for writing, truncated and created if need be.
int openOutput(const char* path) {
    int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::perror(path);
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: measure OUT ERR PROGRAM [ARG...]\n");
        return 2;
    }
    int out = openOutput(argv[1]);
    int err = openOutput(argv[2]);
    if (out < 0 || err < 0)
        return 2;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = ::fork();
    if (child < 0) {
        std::perror("measure: fork");
        return 2;
    }
    if (child == 0) {
        // dup2 clears close-on-exec on the copies.
        if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(126);
        ::execvp(argv[3], argv + 3);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t done = -1;
    do {
        done = ::wait4(child, &status, 0, &usage);
    } while (done < 0 && errno == EINTR);
    timespec end{};
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    if (done < 0) {
        std::perror("measure: wait4");
        return 2;
    }
    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("%.6f %.6f %.6f %ld %d\n", seconds(end) - seconds(start), seconds(usage.ru_utime),
                seconds(usage.ru_stime), usage.ru_maxrss, exitStatus);
    return 0;
}
