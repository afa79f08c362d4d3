#pragma once

#include "job_values.h"
#include "log.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What in a job output makes its numbers less than they seem, each warning
// naming the file and the tests it concerns.
struct Warning {
    std::string text;                // "<path>: ..."
    std::vector<std::size_t> tests;  // by index among the job's tests, ascending
    // For a warning of one test, what it says after "<path>: <name>: ".
    std::string message;
};

// The warnings of one job output, read as `path`: values before any label
// line, values before the first run marker, runs without any value (a doubled marker), tests missing from
// the last run (cut short), a last value line without a line feed, tests
// missing from other runs or with more than one value in a run, value lines
// whose number could not be read or goes on past what is read (an exponent,
// a thousands separator or a decimal comma), and tests with fewer values
// than the median's interval needs (`intervalCount`).
std::vector<Warning> jobWarnings(std::string_view path, const JobValues& job,
                                 std::size_t intervalCount);

// A warning of one test, "<prefix><name>: <message>".
struct TestWarning {
    std::string_view name;
    std::string_view message;
};

// Up to this many tests with the same message, each gets its own line, as
// every block of a whole job of the benchmark (20 of them) does.
inline constexpr std::size_t testsWarnedOneByOne = 20;

// Logs warnings of one test each, in order: where more than
// testsWarnedOneByOne tests share a message, its one line stands at its
// first test's place and names the first tests and the count of the others,
// "<prefix>gen_a, NTT, poly_add and 59998 more tests: <message>", so that a
// job of thousands of tests does not bury the rest under its warnings.
void logTestWarnings(std::span<const TestWarning> warnings, std::string_view prefix, Log& log);
