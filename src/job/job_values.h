#pragma once

#include "job_lines.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// What lapstat-compare keeps of one job output: every value accepted under
// each of the seven tests, in input order, with the run it came in. A run is
// the stretch after a run marker up to the next; run 0 stands for the lines
// before the first marker. Values take eight bytes each (ValueList); their
// runs are kept as spans of consecutive runs that gave a test the same
// number of values, which a regular job output needs one of.

// Runs firstRun, firstRun + 1, ... firstRun + runs - 1, each of which gave
// the test valuesPerRun values.
struct RunSpan {
    std::uint64_t firstRun;
    std::uint64_t runs;
    std::uint64_t valuesPerRun;
};

// How many runs something holds for, and the first few of them, for a
// warning to name.
struct RunList {
    static constexpr std::size_t named = 3;
    std::uint64_t count = 0;
    std::array<std::uint64_t, named> first{};

    void add(std::uint64_t run) {
        if (count < named)
            first[count] = run;
        ++count;
    }
};

struct TestValues {
    ValueList values;
    // Every run in order, with the number of values it gave (run 0 only when
    // it gave some).
    std::vector<RunSpan> spans;
    std::uint64_t inCurrentRun = 0;  // values of the run not yet closed
    std::uint64_t unreadable = 0;    // value lines under the test whose number could not be read
    // Runs without a value in which other tests have values, the last aside.
    RunList missing;
    RunList several;  // runs with more than one value
};

// What the line handler hands it (see BasicBenchmarkLineHandler), and what
// the warnings and the report read.
class JobValues {
public:
    // A run marker: the run before it is closed.
    void countRun();
    void addValue(std::size_t known, double value) {
        tests_[known].values.push_back(value);
        ++tests_[known].inCurrentRun;
    }
    // A value line whose number could not be read.
    void countRejected(std::size_t known) { ++tests_[known].unreadable; }
    // Closes the last run; the job output has ended.
    void finish();

    std::uint64_t runs() const { return runs_; }
    const TestValues& test(std::size_t known) const { return tests_[known]; }
    // A test's values in input order.
    std::span<const double> values(std::size_t known) const {
        return tests_[known].values.values();
    }
    // Runs before the last that gave none of the seven tests a value:
    // markers with nothing between them.
    const RunList& emptyRuns() const { return emptyRuns_; }
    // The tests that had values in earlier runs but none in the last one,
    // as bits by index in knownLabels: the last run was cut short.
    unsigned cutFromLastRun() const { return cutFromLastRun_; }
    // Values before the first run marker (run 0), over all seven tests.
    std::uint64_t valuesBeforeFirstRun() const;
    // The file ended inside a value line of the test: its number may have
    // lost digits. As a bit by index in knownLabels, or 0.
    void markUnendedLastValue(std::size_t known) { unendedLastValue_ = 1U << known; }
    unsigned unendedLastValue() const { return unendedLastValue_; }

private:
    void closeRun(bool last);

    std::array<TestValues, knownTestCount> tests_;
    std::uint64_t runs_ = 0;  // run markers seen; the current run's number
    RunList emptyRuns_;
    unsigned cutFromLastRun_ = 0;
    unsigned unendedLastValue_ = 0;
};

// lapstat's line handler, filling what lapstat-compare keeps.
using JobLineHandler = BasicBenchmarkLineHandler<JobValues>;

// Runs of a test that gave it no value and more than one value, among runs 1
// and up.
std::uint64_t runsWithoutValue(const TestValues& test);
std::uint64_t runsWithSeveralValues(const TestValues& test);

// Calls take(run, value) for every value of the test, in input order.
template <class Take>
void forEachValue(const TestValues& test, Take take) {
    const double* value = test.values.values().data();
    for (const RunSpan& span : test.spans)
        for (std::uint64_t run = span.firstRun; run < span.firstRun + span.runs; ++run)
            for (std::uint64_t i = 0; i < span.valuesPerRun; ++i, ++value)
                take(run, *value);
}
