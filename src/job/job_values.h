#pragma once

#include "job_lines.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What the line handler fills (see BasicBenchmarkLineHandler), top to
// bottom: a test's values in one block (ValueList); lapstat's Timings, the
// running sum and the values of each of the seven tests and the run count;
// and lapstat-compare's JobValues, every value of every test with the run it
// came in.

// ---- A test's values

// The values of one test, in input order, in one block that the reports
// read as a span. The block grows by doubling with realloc: the C library
// moves a large block by remapping its pages rather than copying them, so
// the values are not held twice while it grows and the list costs about
// eight bytes a value at every moment (a std::vector would need three times
// its size while it copies).
class ValueList {
public:
    ValueList() = default;
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;
    ValueList(ValueList&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ValueList& operator=(ValueList&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        return *this;
    }
    ~ValueList() { std::free(data_); }

    void push_back(double value) {
        if (size_ == capacity_)
            grow();
        data_[size_++] = value;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const double> values() const { return {data_, size_}; }

private:
    void grow() {
        const std::size_t capacity = capacity_ == 0 ? firstCapacity : 2 * capacity_;
        void* grown = std::realloc(data_, capacity * sizeof(double));
        if (grown == nullptr)
            throw std::bad_alloc();
        data_ = static_cast<double*>(grown);
        capacity_ = capacity;
    }

    // The tests of a job with thousands of labels have a value or two each.
    static constexpr std::size_t firstCapacity = 1;

    double* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// ---- lapstat: each test's sum and values

// One of the seven tests: the running sum of the values accepted under its
// label and the list of those values (its sample list). Both receive the
// same values in the same order, so the sum is the sum of the list taken
// from 0.0 in list order.
struct TestRecord {
    double sum = 0.0;
    ValueList samples;
};

// What lapstat gathers from a benchmark job's output: a record for each of
// the seven tests that the summary covers, and the run count. Only the line
// handler changes it; the summary report reads it. The rules give every
// other label that is current when a value is accepted a running sum of its
// own too, but nothing ever reads those sums (lapstat reports the seven
// tests alone), so they are not kept: a value under another label changes
// nothing here.
struct Timings {
    // What the line handler hands it (see BasicBenchmarkLineHandler).
    // Only the seven tests are kept: every other label is none of them.
    static constexpr std::size_t notKept = knownTestCount;
    static std::size_t testOf(std::string_view label) { return knownTestIndex(label); }
    void countRun() { runCount += 1.0; }
    // The line and its number text are for lapstat-compare's warnings.
    void addValue(std::size_t known, double value, std::string_view /*line*/,
                  std::string_view /*number*/) {
        tests[known].sum += value;
        tests[known].samples.push_back(value);
    }
    // A number that does not parse changes nothing here.
    void countRejected(std::size_t /*known*/) {}
    // Nor does a value under another label.
    void addUnkept(std::string_view /*line*/) {}

    std::array<TestRecord, knownTestCount> tests;  // in the order of knownLabels
    double runCount = 0.0;                         // run markers seen: lines holding "Loop spin:"
};

// lapstat's line handler, which fills the Timings of its summary.
using BenchmarkLineHandler = BasicBenchmarkLineHandler<Timings>;

// ---- lapstat-compare: every value with its run

// What lapstat-compare keeps of one job output: every value accepted under
// each test, in input order, with the run it came in. Its tests are the
// seven of lapstat's summary, in its order, then every other label under
// which a value line stands, in the order first seen. A run is the stretch
// after a run marker up to the next; run 0 stands for the lines before the
// first marker. Values take eight bytes each (ValueList); their runs are
// kept as spans of consecutive runs that gave a test the same number of
// values, which a regular job output needs one of.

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
    std::string label;  // with its colon
    ValueList values;
    // Every run in order, with the number of values it gave (run 0 only when
    // it gave some).
    std::vector<RunSpan> spans;
    std::uint64_t inCurrentRun = 0;  // values of the run not yet closed
    std::uint64_t spannedThrough = 0;  // the last run that `spans` holds
    std::uint64_t unreadable = 0;    // value lines under the test whose number could not be read
    // Runs without a value in which other tests have values, the last aside.
    RunList missing;
    RunList several;  // runs with more than one value
    // Value lines whose number goes on as an exponent, a thousands separator
    // or a decimal comma would ("1.0234e+04", "10,234"): the rule reads
    // only the digits before it. The first such line is kept for a warning.
    std::uint64_t cutNumbers = 0;
    std::string firstCutNumber;

    // The test's name as the reports show it: its label without the colon.
    std::string_view name() const { return std::string_view(label).substr(0, label.size() - 1); }
};

// What the line handler hands it (see BasicBenchmarkLineHandler), and what
// the warnings and the report read.
class JobValues {
public:
    JobValues();

    // A value under the start label, before any label line, is under no test.
    static constexpr std::size_t notKept = SIZE_MAX;
    // The test of a label, entered at its first value line.
    std::size_t testOf(std::string_view label);
    // A run marker: the run before it is closed.
    void countRun();
    void addValue(std::size_t test, double value, std::string_view line, std::string_view number);
    // A value line whose number could not be read.
    void countRejected(std::size_t test) { ++tests_[test].unreadable; }
    // A value before any label line: no test's.
    void addUnkept(std::string_view line);
    // Closes the last run; the job output has ended.
    void finish();

    std::uint64_t runs() const { return runs_; }
    std::size_t testCount() const { return tests_.size(); }
    const TestValues& test(std::size_t test) const { return tests_[test]; }
    // The index of the test of that label, or notKept.
    std::size_t testLabelled(std::string_view label) const;
    // A test's values in input order.
    std::span<const double> values(std::size_t test) const { return tests_[test].values.values(); }
    // Runs before the last that gave no test a value: markers with nothing
    // between them.
    const RunList& emptyRuns() const { return emptyRuns_; }
    // The tests that had values in earlier runs but none in the last one, by
    // index: the last run was cut short.
    const std::vector<std::size_t>& cutFromLastRun() const { return cutFromLastRun_; }
    // Values before the first run marker (run 0), over all tests.
    std::uint64_t valuesBeforeFirstRun() const;
    // The file ended inside a value line of the test: its number may have
    // lost digits.
    void markUnendedLastValue(std::size_t test) { unendedLastValue_ = test; }
    // That test, or notKept.
    std::size_t unendedLastValue() const { return unendedLastValue_; }
    // Values before any label line, and the first such line.
    std::uint64_t unlabelledValues() const { return unlabelledValues_; }
    const std::string& firstUnlabelledValue() const { return firstUnlabelledValue_; }

private:
    void closeRun(bool last);
    // Records the runs after the test's last recorded one up to `run`, which
    // gave it no value.
    void addRunsWithout(TestValues& test, std::uint64_t run);
    void recordRun(TestValues& test) const;

    // Looks labels up by a borrowed view, without a copy.
    struct LabelHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view label) const {
            return std::hash<std::string_view>{}(label);
        }
    };

    std::vector<TestValues> tests_;
    std::unordered_map<std::string, std::size_t, LabelHash, std::equal_to<>> testOfLabel_;
    std::uint64_t runs_ = 0;          // run markers seen; the current run's number
    std::uint64_t inCurrentRun_ = 0;  // values of the run not yet closed, over all tests
    // The tests with values in the run not yet closed: a run's close visits
    // these alone, and a test's runs without values are recorded at its
    // next value, so reading costs what its values cost.
    std::vector<std::size_t> inRun_;
    RunList emptyRuns_;
    std::vector<std::uint64_t> emptyRunNumbers_;  // every one, ascending
    std::uint64_t unlabelledValues_ = 0;
    std::string firstUnlabelledValue_;
    std::vector<std::size_t> cutFromLastRun_;
    std::size_t unendedLastValue_ = notKept;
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
