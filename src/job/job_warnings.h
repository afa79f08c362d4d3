#pragma once

#include "job_values.h"
#include "log.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What in a job output makes its numbers less than they seem, each warning
// naming the file and the tests it concerns: first those of the file as a
// whole or of several tests, each with its line, then those of one test,
// each with that test and its message, which many tests of a job with
// thousands of labels share, kept once.
struct Warning {
    std::string text;                // "<path>: ..."
    std::vector<std::size_t> tests;  // by index among the job's tests, ascending
};

struct TestMessage {
    std::size_t test;
    std::size_t message;  // among JobWarnings::messages
};

struct JobWarnings {
    std::vector<Warning> ofFile;
    std::vector<TestMessage> ofTests;
    // What the warnings of one test say after "<path>: <name>: ", each once.
    std::vector<std::string> messages;

    // The warnings by index: those of the file, then those of one test.
    std::size_t size() const { return ofFile.size() + ofTests.size(); }
    bool ofOneTest(std::size_t warning) const { return warning >= ofFile.size(); }
    // The tests a warning concerns, ascending.
    std::span<const std::size_t> tests(std::size_t warning) const {
        if (ofOneTest(warning))
            return std::span(&ofTests[warning - ofFile.size()].test, 1);
        return ofFile[warning].tests;
    }
    // Its line: "<path>: ..." as it holds it, or for one of one test
    // "<path>: <name>: <message>".
    std::string text(std::string_view path, const JobValues& job, std::size_t warning) const;
};

// The warnings of one job output, read as `path`: values before any label
// line, values before the first run marker, runs without any value (a doubled marker), tests missing from
// the last run (cut short), a last value line without a line feed, tests
// missing from other runs or with more than one value in a run, value lines
// whose number could not be read or goes on past what is read (an exponent,
// a thousands separator or a decimal comma), and tests with fewer values
// than the median's interval needs (`intervalCount`).
JobWarnings jobWarnings(std::string_view path, const JobValues& job, std::size_t intervalCount);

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
