#pragma once

#include "job_lines.h"
#include "job_values.h"
#include "job_warnings.h"
#include "log.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Hands lines of a job output, as LineReader::nextLines gives them, to the
// handler. Where they end without a line feed in a value line under a test,
// right after its number, the job may have been cut inside the number: the
// job is told so.
void takeLines(std::string_view lines, BenchmarkScanner& scanner, JobLineHandler& handler,
               JobValues& job);

// A job output as read: its path as given, the values of its tests with
// their runs, and what makes its numbers less than they seem.
struct JobRead {
    std::string path;
    JobValues job;
    JobWarnings warnings;
    // The warnings that concern each test, by index among `warnings`, in
    // order: those of test t from firstWarningOf[t] to firstWarningOf[t + 1].
    std::vector<std::size_t> warningsByTest;
    std::vector<std::size_t> firstWarningOf;

    std::span<const std::size_t> warningsOf(std::size_t test) const {
        return std::span(warningsByTest)
            .subspan(firstWarningOf[test], firstWarningOf[test + 1] - firstWarningOf[test]);
    }
    // A warning's line, "<path>: ...".
    std::string warningText(std::size_t warning) const { return warnings.text(path, job, warning); }
};

// How a job output is read, and which of its warnings are logged.
struct JobReading {
    ValueLine valueLine = ValueLine::average;
    // The fewest values that the median's interval needs; 0 where none is
    // shown.
    std::size_t intervalCount = 0;
    // Whether a test, by its name, is shown: a warning is logged only when
    // it concerns a test shown.
    std::function<bool(std::string_view name)> shown = [](std::string_view) { return true; };
};

// Reads the job output named on the command line ("-": standard input) once,
// line by line with lapstat's line handler, and keeps every value accepted
// under any label with its run. A number that does not parse is logged as
// lapstat logs it, after the file's name; the job's warnings (jobWarnings)
// are logged once it is read. A file that cannot be opened or read, an
// empty one, one with a line over the reader's limit and one without a run
// marker end the run with status 1 and a message naming the file.
JobRead readJob(const char* path, const JobReading& reading, Log& log);
