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
        added.spannedThrough = runs_ - 1;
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
    if (values.inCurrentRun++ == 0)
        inRun_.push_back(test);
    ++inCurrentRun_;
    if (numberGoesOn(line, number) && values.cutNumbers++ == 0)
        values.firstCutNumber = line;
}

void JobValues::addUnkept(std::string_view line) {
    if (unlabelledValues_++ == 0)
        firstUnlabelledValue_ = line;
}

void JobValues::countRun() {
    closeRun(false);
    ++runs_;
}

void JobValues::finish() {
    closeRun(true);
}

// A run without any value is no test's missing run.
void JobValues::addRunsWithout(TestValues& test, std::uint64_t run) {
    if (run <= test.spannedThrough)
        return;
    const std::uint64_t from = test.spannedThrough + 1;
    addRuns(test.spans, from, run - test.spannedThrough, 0);
    test.spannedThrough = run;
    auto empty = std::ranges::lower_bound(emptyRunNumbers_, from);
    const auto emptyInRange = static_cast<std::uint64_t>(
        std::ranges::upper_bound(emptyRunNumbers_, run) - empty);
    const std::uint64_t missing = run - from + 1 - emptyInRange;
    const std::uint64_t counted = test.missing.count;
    for (std::uint64_t at = from; at <= run && test.missing.count < RunList::named; ++at) {
        if (empty != emptyRunNumbers_.end() && *empty == at)
            ++empty;
        else
            test.missing.add(at);
    }
    test.missing.count = counted + missing;
}

// The run being closed, with the values it gave the test.
void JobValues::recordRun(TestValues& test) const {
    if (test.inCurrentRun > 1)
        test.several.add(runs_);
    addRuns(test.spans, runs_, 1, test.inCurrentRun);
    test.spannedThrough = runs_;
    test.inCurrentRun = 0;
}

// Run 0 is kept only when it has values: it is no run of the benchmark.
// A test that had values before but none in a last run is cut from it.
void JobValues::closeRun(bool last) {
    const bool empty = inCurrentRun_ == 0;
    inCurrentRun_ = 0;
    if (runs_ == 0) {
        for (std::size_t index : inRun_) {
            addRuns(tests_[index].spans, 0, 1, tests_[index].inCurrentRun);
            tests_[index].inCurrentRun = 0;
        }
        inRun_.clear();
        return;
    }
    if (last) {
        // A marker with nothing after it ends the job: the run was cut
        // short before its first value.
        for (std::size_t index = 0; index < tests_.size(); ++index) {
            TestValues& test = tests_[index];
            addRunsWithout(test, runs_ - 1);
            if (test.inCurrentRun == 0) {
                if (!test.values.empty())
                    cutFromLastRun_.push_back(index);
                else if (!empty)
                    test.missing.add(runs_);
            }
            recordRun(test);
        }
        inRun_.clear();
        return;
    }
    if (empty) {
        emptyRuns_.add(runs_);
        emptyRunNumbers_.push_back(runs_);
        return;
    }
    for (std::size_t index : inRun_) {
        TestValues& test = tests_[index];
        addRunsWithout(test, runs_ - 1);
        recordRun(test);
    }
    inRun_.clear();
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
