#pragma once

#include "benchmark_rules.h"
#include "job_values.h"
#include "log.h"

#include <cstddef>
#include <string_view>

// What lapstat's line handler fills for lapstat-compare: the values of the
// seven tests with their runs; other labels' values are not compared.
class JobSink {
public:
    explicit JobSink(JobValues& job) : job_(job) {}

    void countRun() { job_.countRun(); }
    void addValue(std::size_t known, std::string_view /*label*/, double value) {
        if (known != knownTestCount)
            job_.addValue(known, value);
    }
    void countRejected(std::size_t known) {
        if (known != knownTestCount)
            job_.countUnreadable(known);
    }

private:
    JobValues& job_;
};

// Reads the job output named on the command line ("-": standard input) once,
// line by line with lapstat's line handler, and keeps every value accepted
// under the seven tests with its run. A number that does not parse is
// logged as lapstat logs it, after the file's name. A file that cannot be
// opened or read, an empty one, one with a line over the reader's limit and
// one without a run marker end the run with status 1 and a message naming
// the file.
JobValues readJob(const char* path, Log& log);
