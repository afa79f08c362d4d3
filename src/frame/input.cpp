/*
 * Opens a program's input, and decides by policy how a finished reading ends. Failures go through
 * log.fatal, which does not return, so an opening function that returns has a descriptor to give.
 */
#include "input.h"

#include "line_reader.h"
#include "system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

const char* checkArguments(int argc, char** argv, Log& log, std::string_view usage) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr)
        log.fatal(usage);
    return argv[1];
}

int openInput(const char* path, Log& log) {
    int fd = -1;
    // A signal can interrupt an open that blocks, as on a FIFO; that is no failure, so it is tried
    // again.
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

bool settleStop(const LineReader& reader, const char* path, bool empty, ReadPolicy policy,
                Log& log) {
    const std::optional<std::string> stopError = reader.stopError(path);
    switch (policy) {
    case ReadPolicy::stopIsFatal:
        if (stopError)
            log.fatal(*stopError);
        return true;
    case ReadPolicy::stopIsLogged:
        if (stopError)
            log.line(*stopError);
        return !stopError;
    case ReadPolicy::emptyOrStopIsFatal:
        // The read error names the file already; the too-long text does not.
        if (reader.stop() == LineReader::Stop::tooLong)
            log.fatal(std::string(path) + ": " + *stopError);
        // Tested before `empty`: a first read that fails also yields no lines, and must be
        // reported as a read error, not as an empty file.
        if (stopError)
            log.fatal(*stopError);
        if (empty)
            log.fatal(std::string(path) + ": empty file");
        return true;
    }
    return true;
}

void closeInput(int fd) {
    (void)::close(fd);
}
