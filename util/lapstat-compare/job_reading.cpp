#include "job_reading.h"

#include "benchmark_rules.h"
#include "command_line.h"
#include "frame.h"
#include "line_reader.h"

#include <string>
#include <unistd.h>

JobValues readJob(const char* path, Log& log) {
    const std::string file(path);
    const int fd = openNamedInput(path, log);
    JobValues job;
    JobSink sink(job);
    BasicBenchmarkLineHandler<JobSink> handler(sink, log, file + ": ");
    BenchmarkScanner scanner;
    LineReader reader(fd);
    bool empty = true;
    while (std::optional<std::string_view> lines = reader.nextLines()) {
        empty = false;
        scanner.handleLines(*lines, handler);
    }
    // Values read up to a failed read or an over-long line are not the
    // file's: no comparison is made of part of it.
    if (std::optional<std::string> stopError = reader.stopError(path)) {
        if (reader.stop() == LineReader::Stop::tooLong)
            log.fatal(file + ": " + *stopError);
        log.fatal(*stopError);
    }
    if (empty)
        log.fatal(file + ": empty file");
    if (job.runs() == 0)
        log.fatal(file + ": no run marker (a line holding \"" + std::string(runMarkerWord) + "\")");
    if (fd != STDIN_FILENO)
        closeInput(fd);
    job.finish();
    return job;
}
