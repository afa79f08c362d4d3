#include "job_values.h"

#include <algorithm>

namespace {

// Counts one more run that gave the test `values` values.
void addRun(std::vector<RunSpan>& spans, std::uint64_t run, std::uint64_t values) {
    if (!spans.empty() && spans.back().valuesPerRun == values &&
        spans.back().firstRun + spans.back().runs == run) {
        ++spans.back().runs;
        return;
    }
    spans.push_back({run, 1, values});
}

}  // namespace

void JobValues::countRun() {
    closeRun(false);
    ++runs_;
}

void JobValues::finish() {
    closeRun(true);
}

// Run 0 is kept only when it has values: it is no run of the benchmark.
// A test that had values before but none in a last run is cut from it.
void JobValues::closeRun(bool last) {
    const bool empty =
        std::ranges::all_of(tests_, [](const TestValues& t) { return t.inCurrentRun == 0; });
    if (runs_ == 0) {
        for (TestValues& test : tests_) {
            if (test.inCurrentRun != 0)
                addRun(test.spans, 0, test.inCurrentRun);
            test.inCurrentRun = 0;
        }
        return;
    }
    if (empty && last) {
        // A marker with nothing after it ends the job: the run was cut
        // short before its first value.
        for (std::size_t known = 0; known < knownTestCount; ++known) {
            if (!tests_[known].values.empty())
                cutFromLastRun_ |= 1U << known;
            addRun(tests_[known].spans, runs_, 0);
        }
        return;
    }
    if (empty)
        emptyRuns_.add(runs_);
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        TestValues& test = tests_[known];
        if (test.inCurrentRun == 0 && !empty) {
            const bool hadValues = !test.values.empty();
            if (last && hadValues)
                cutFromLastRun_ |= 1U << known;
            else
                test.missing.add(runs_);
        }
        if (test.inCurrentRun > 1)
            test.several.add(runs_);
        addRun(test.spans, runs_, test.inCurrentRun);
        test.inCurrentRun = 0;
    }
}

std::uint64_t JobValues::valuesBeforeFirstRun() const {
    std::uint64_t values = 0;
    for (const TestValues& test : tests_)
        if (!test.spans.empty() && test.spans.front().firstRun == 0)
            values += test.spans.front().valuesPerRun;
    return values;
}

std::uint64_t runsWithoutValue(const TestValues& test) {
    std::uint64_t runs = 0;
    for (const RunSpan& span : test.spans)
        if (span.firstRun != 0 && span.valuesPerRun == 0)
            runs += span.runs;
    return runs;
}

std::uint64_t runsWithSeveralValues(const TestValues& test) {
    std::uint64_t runs = 0;
    for (const RunSpan& span : test.spans)
        if (span.firstRun != 0 && span.valuesPerRun > 1)
            runs += span.runs;
    return runs;
}
