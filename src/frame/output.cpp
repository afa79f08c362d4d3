/*
 * Writes whole texts to a descriptor, whatever pieces the system takes them in. writeOut and
 * writeReport both go through writeAll; only writeReport turns its false into the end of the run.
 */
#include "output.h"

#include "log.h"
#include "system_error_text.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// Blocks until a non-blocking descriptor can take more bytes.
bool waitWritable(int fd) {
    pollfd entry{fd, POLLOUT, 0};
    for (;;) {
        // No time limit. An error or hang-up also counts as ready, and the next write then reports
        // it.
        int ready = ::poll(&entry, 1, -1);
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            // After 4 of 10 bytes are taken, the next write starts at the fifth.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(fd))
            continue;
        return false;
    }
    return true;
}

bool writeOut(std::string_view text) {
    return writeAll(STDOUT_FILENO, text);
}

void writeReport(std::string_view text, Log& log) {
    if (!writeOut(text))
        log.fatal("write standard output: " + systemErrorText(errno));
}
