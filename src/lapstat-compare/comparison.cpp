#include "comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// The direction of a difference shown: by the estimated change, and where it
// is no change or none by U, the pairs in which the before value is the
// higher.
Verdict direction(const TestComparison& test) {
    if (test.change.ratio < 1)
        return Verdict::faster;
    if (test.change.ratio > 1)
        return Verdict::slower;
    const double half = static_cast<double>(test.before.n) * static_cast<double>(test.after.n) / 2;
    if (test.rank.u == half)
        return Verdict::none;
    return test.rank.u > half ? Verdict::faster : Verdict::slower;
}

// The mean and deviation are taken over the values in input order, the
// median and its interval over them sorted.
TestSummary summarise(std::span<const double> values, const SortedValues& sorted, double alpha) {
    TestSummary summary;
    summary.n = values.size();
    summary.mean = values.empty() ? notANumber : mean(values);
    summary.sd = sampleStandardDeviation(values);
    summary.median = values.empty() ? notANumber : median(sorted);
    if (!values.empty())
        summary.interval = medianInterval(sorted, alpha);
    return summary;
}

}  // namespace

std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::faster:
        return "faster";
    case Verdict::slower:
        return "slower";
    case Verdict::none:
        return "~";
    case Verdict::notCompared:
        break;
    }
    return "n/a";
}

// Each side is sorted once, for its median and interval, the rank test and
// the change, one test at a time: the sorted copies add one test's values
// of both files to what the jobs keep.
TestComparison compareTest(std::span<const double> before, std::span<const double> after,
                           double alpha) {
    const SortedValues sortedBefore(before);
    const SortedValues sortedAfter(after);
    TestComparison test;
    test.welch = welch(before, after);
    test.before = summarise(before, sortedBefore, alpha);
    test.after = summarise(after, sortedAfter, alpha);
    test.rank = mannWhitney(sortedBefore, sortedAfter);
    test.change = hodgesLehmannChange(sortedBefore, sortedAfter, alpha);
    test.ratio = test.after.median / test.before.median;
    test.pAdjusted = notANumber;
    test.verdict = Verdict::notCompared;
    return test;
}

void decideVerdicts(std::span<TestComparison> tests, double alpha, Adjustment adjustment) {
    std::vector<double> p;
    p.reserve(tests.size());
    for (const TestComparison& test : tests)
        p.push_back(test.compared() ? test.rank.p : notANumber);
    const std::vector<double> adjusted = adjustedP(p, adjustment);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        TestComparison& test = tests[i];
        test.pAdjusted = adjusted[i];
        if (!test.compared())
            test.verdict = Verdict::notCompared;
        else if (adjusted[i] < alpha)
            test.verdict = direction(test);
        else
            test.verdict = Verdict::none;
    }
}

std::size_t comparedCount(std::span<const TestComparison> tests) {
    return static_cast<std::size_t>(
        std::ranges::count_if(tests, [](const TestComparison& test) { return test.compared(); }));
}

bool verdictUnreachable(const TestComparison& test, double alpha, std::size_t tests,
                        Adjustment adjustment) {
    if (!test.compared())
        return false;
    return !(adjustedEqualP(smallestAttainableP(test.before.n, test.after.n), tests, adjustment) <
             alpha);
}

// The mean of the logarithms: the product of many ratios could overflow.
double geometricMean(std::span<const double> ratios) {
    if (ratios.empty())
        return notANumber;
    double sum = 0.0;
    for (double ratio : ratios)
        sum += std::log(ratio);
    return std::exp(sum / static_cast<double>(ratios.size()));
}
