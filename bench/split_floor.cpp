// split_floor FILE
//
// The floor of the line split: takes every line of FILE from the tools' own
// line reader and does nothing with it. Ends with status 1 when the reader
// stops on a read error or a line over its limit, as the tools do.

#include "input.h"
#include "line_reader.h"
#include "log.h"

#include <unistd.h>

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const char* path = checkArguments(argc, argv, log, "usage: split_floor FILE");
    int fd = openInput(path, log);
    LineReader reader(fd);
    while (reader.next()) {
    }
    if (std::optional<std::string> stopError = reader.stopError(path))
        log.fatal(*stopError);
    closeInput(fd);
    return 0;
}
