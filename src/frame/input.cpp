#include "input.h"

#include "system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

const char* checkArguments(int argc, char** argv, Log& log, std::string_view usage) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        log.fatal(usage);
    return argv[1];
}

int openInput(const char* path, Log& log) {
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        log.fatal("open " + std::string(path) + ": " + systemErrorText(errno));
    return fd;
}

int openNamedInput(const char* path, Log& log) {
    if (std::string_view(path) == "-")
        return STDIN_FILENO;
    return openInput(path, log);
}

void closeInput(int fd) {
    (void)::close(fd);
}
