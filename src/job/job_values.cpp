#include "job_values.h"

#include <algorithm>

namespace {

// Counts `runs` more runs from `run` on that gave the test `values` values
// each.
void addRuns(std::vector<RunSpan>& spans, std::uint64_t run, std::uint64_t runs,
             std::uint64_t values) {
    if (!spans.empty() && spans.back().valuesPerRun == values &&
        spans.back().firstRun + spans.back().runs == run) {
        spans.back().runs += runs;
        return;
    }
    spans.push_back({run, runs, values});
}

// Whether the text after a number read goes on as the number's exponent
// ("e+04"), a thousands separator or a decimal comma (",234").
bool numberGoesOn(std::string_view line, std::string_view number) {
    std::string_view rest =
        line.substr(static_cast<std::size_t>(number.data() - line.data()) + number.size());
    if (rest.size() < 2)
        return false;
    if (rest[0] == ',')
        return isDigit(rest[1]);
    if (rest[0] != 'e' && rest[0] != 'E')
        return false;
    rest.remove_prefix(1);
    if (rest[0] == '+' || rest[0] == '-')
        rest.remove_prefix(1);
    return !rest.empty() && isDigit(rest[0]);
}

}  // namespace

JobValues::JobValues() : tests_(knownTestCount) {
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        tests_[known].label = knownLabels[known];
        testOfLabel_.emplace(knownLabels[known], known);
    }
}

// The start label holds no colon: every label line's does. A test entered
// after its job's first runs had none of its values in them.
std::size_t JobValues::testOf(std::string_view label) {
    if (const auto found = testOfLabel_.find(label); found != testOfLabel_.end())
        return found->second;
    if (!label.ends_with(':'))
        return notKept;
    const std::size_t test = tests_.size();
    testOfLabel_.emplace(label, test);
    TestValues& added = tests_.emplace_back();
    added.label = label;
    if (runs_ > 1) {
        addRuns(added.spans, 1, runs_ - 1, 0);
        for (std::uint64_t run = 1; run < runs_ && run <= RunList::named; ++run)
            added.missing.add(run);
        added.missing.count = runs_ - 1;
    }
    return test;
}

std::size_t JobValues::testLabelled(std::string_view label) const {
    const auto found = testOfLabel_.find(label);
    return found == testOfLabel_.end() ? notKept : found->second;
}

void JobValues::addValue(std::size_t test, double value, std::string_view line,
                         std::string_view number) {
    TestValues& values = tests_[test];
    values.values.push_back(value);
    ++values.inCurrentRun;
    ++inCurrentRun_;
    if (numberGoesOn(line, number) && values.cutNumbers++ == 0)
        values.firstCutNumber = line;
}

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
    const bool empty = inCurrentRun_ == 0;
    inCurrentRun_ = 0;
    if (runs_ == 0) {
        for (TestValues& test : tests_) {
            if (test.inCurrentRun != 0)
                addRuns(test.spans, 0, 1, test.inCurrentRun);
            test.inCurrentRun = 0;
        }
        return;
    }
    if (empty && last) {
        // A marker with nothing after it ends the job: the run was cut
        // short before its first value.
        for (std::size_t test = 0; test < tests_.size(); ++test) {
            if (!tests_[test].values.empty())
                cutFromLastRun_.push_back(test);
            addRuns(tests_[test].spans, runs_, 1, 0);
        }
        return;
    }
    if (empty)
        emptyRuns_.add(runs_);
    for (std::size_t index = 0; index < tests_.size(); ++index) {
        TestValues& test = tests_[index];
        if (test.inCurrentRun == 0 && !empty) {
            const bool hadValues = !test.values.empty();
            if (last && hadValues)
                cutFromLastRun_.push_back(index);
            else
                test.missing.add(runs_);
        }
        if (test.inCurrentRun > 1)
            test.several.add(runs_);
        addRuns(test.spans, runs_, 1, test.inCurrentRun);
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
