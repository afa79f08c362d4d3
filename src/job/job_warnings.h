#pragma once

#include "job_values.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What in a job output makes its numbers less than they seem, each warning
// naming the file and the tests it concerns.
struct Warning {
    std::string text;                // "<path>: ..."
    std::vector<std::size_t> tests;  // by index among the job's tests, ascending
};

// The warnings of one job output, read as `path`: values before the first
// run marker, runs without any value (a doubled marker), tests missing from
// the last run (cut short), a last value line without a line feed, tests
// missing from other runs or with more than one value in a run, value lines
// whose number could not be read or goes on past what is read (an exponent,
// a thousands separator or a decimal comma), and tests with fewer values
// than the median's interval needs (`intervalCount`).
std::vector<Warning> jobWarnings(std::string_view path, const JobValues& job,
                                 std::size_t intervalCount);
