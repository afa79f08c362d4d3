// write_replay LOG
//
// The floor of a kept log: writes the lines of LOG (a diagnostic log that a
// tool wrote before) to standard error again, one write each, line feed
// included: the same number of writes of the same sizes as the tool made,
// and nothing else. LOG is mapped into memory first, so that reading it
// costs next to nothing.

#include "input.h"
#include "log.h"
#include "output.h"
#include "system_error_text.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    Log log(STDOUT_FILENO);
    const char* path = checkArguments(argc, argv, log, "usage: write_replay LOG");
    int fd = openInput(path, log);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        log.fatal("fstat " + std::string(path) + ": " + systemErrorText(errno));
    std::size_t size = static_cast<std::size_t>(status.st_size);
    if (size == 0)
        return 0;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED)
        log.fatal("mmap " + std::string(path) + ": " + systemErrorText(errno));

    std::string_view rest(static_cast<const char*>(mapped), size);
    while (!rest.empty()) {
        std::size_t feed = rest.find('\n');
        std::size_t length = feed == std::string_view::npos ? rest.size() : feed + 1;
        writeAll(STDERR_FILENO, rest.substr(0, length));
        rest.remove_prefix(length);
    }
    closeInput(fd);
    return 0;
}
