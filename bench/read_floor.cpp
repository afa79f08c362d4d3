// read_floor FILE
//
// The floor of the line reader's reading rule: reads FILE exactly as the
// line reader does and does nothing else with the bytes. The buffer starts
// at 4,096 bytes; each read goes into the free space after the unfinished
// line, which is first moved to the front when the reader would move it; the
// buffer doubles only when one line fills it, up to 65,536 bytes. The only
// look at the bytes is the search for the last line feed of each read, which
// says where the unfinished line begins. Ends with status 1 on a read error
// or a line over the limit, as the tools do. The rule is LineReader::fetch's
// (line_reader.cpp), written out here so that nothing else runs: a change
// there is made here too.
//
// Built with LOOK_AT_PROCESSOR, it first looks whether the processor runs
// AVX2, as a tool that picks an AVX2 classifier does: bench/run times what
// that look costs at start.

#include "input.h"
#include "line_reader.h"
#include "log.h"

#include "system_error_text.h"

#if defined(LOOK_AT_PROCESSOR)
#include "classifier_choice.h"
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const char* path = checkArguments(argc, argv, log, "usage: read_floor FILE");
    int fd = openInput(path, log);
#if defined(LOOK_AT_PROCESSOR)
    volatile bool hasAvx2 = processorHasAvx2();  // kept, so that the look is made
    static_cast<void>(hasAvx2);
#endif

    std::size_t size = LineReader::firstBufferSize;
    auto buffer = std::make_unique<char[]>(size);
    std::size_t start = 0;  // the unfinished line
    std::size_t end = 0;
    for (;;) {
        std::size_t pending = end - start;
        if (start != 0 && (end == size || start > size / 2)) {
            std::memmove(buffer.get(), buffer.get() + start, pending);
            start = 0;
            end = pending;
        }
        if (pending == size) {
            if (size == LineReader::bufferLimit)
                log.fatal(tooLongMessage(LineReader::bufferLimit));
            std::size_t larger = std::min(size * 2, LineReader::bufferLimit);
            auto grown = std::make_unique<char[]>(larger);
            std::memcpy(grown.get(), buffer.get() + start, pending);
            buffer = std::move(grown);
            size = larger;
            start = 0;
            end = pending;
        }
        ssize_t got = ::read(fd, buffer.get() + end, size - end);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            log.fatal("read " + std::string(path) + ": " + systemErrorText(errno));
        if (got == 0)
            break;
        const char* data = buffer.get() + end;
        end += static_cast<std::size_t>(got);
        if (const void* feed = ::memrchr(data, '\n', static_cast<std::size_t>(got)))
            start = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.get()) + 1;
    }
    closeInput(fd);
    return 0;
}
