#include "comparison.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

bool compared(const TestComparison& test) {
    return test.before.n != 0 && test.after.n != 0;
}

// The direction of a difference shown: by the medians, and where they are
// equal by U, the pairs in which the before value is the higher.
Verdict direction(const TestComparison& test) {
    if (test.after.median != test.before.median)
        return test.after.median < test.before.median ? Verdict::faster : Verdict::slower;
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

// Each side is sorted once, for its median and interval and the rank test,
// one test at a time: the sorted copies add one test's values of both files
// to what the jobs keep.
TestComparison compareTest(std::span<const double> before, std::span<const double> after,
                           double alpha) {
    const SortedValues sortedBefore(before);
    const SortedValues sortedAfter(after);
    TestComparison test;
    test.welch = welch(before, after);
    test.before = summarise(before, sortedBefore, alpha);
    test.after = summarise(after, sortedAfter, alpha);
    test.rank = mannWhitney(sortedBefore, sortedAfter);
    test.ratio = test.after.median / test.before.median;
    test.pAdjusted = notANumber;
    test.verdict = Verdict::notCompared;
    return test;
}

void decideVerdicts(std::span<TestComparison> tests, double alpha) {
    std::vector<double> p;
    p.reserve(tests.size());
    for (const TestComparison& test : tests)
        p.push_back(compared(test) ? test.rank.p : notANumber);
    const std::vector<double> adjusted = holmAdjusted(p);
    for (std::size_t i = 0; i < tests.size(); ++i) {
        TestComparison& test = tests[i];
        test.pAdjusted = adjusted[i];
        if (!compared(test))
            test.verdict = Verdict::notCompared;
        else if (adjusted[i] < alpha)
            test.verdict = direction(test);
        else
            test.verdict = Verdict::none;
    }
}

std::size_t comparedCount(std::span<const TestComparison> tests) {
    return static_cast<std::size_t>(std::ranges::count_if(tests, compared));
}
