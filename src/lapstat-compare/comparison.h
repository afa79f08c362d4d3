#pragma once

#include "statistics.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The comparison of job outputs, test by test: what each file's values
// show, and for a test with values in both of a pair, how much it changed
// and whether the change shows.

// One test's values in one file.
struct TestSummary {
    std::size_t n = 0;
    double median;                           // NaN without values
    std::optional<MedianInterval> interval;  // none below smallestIntervalCount
    double mean;                             // NaN without values
    double sd;                               // with n - 1; NaN below 2 values
};

// `faster`: the after values are lower (fewer cycles), `slower`: higher,
// `none`: no difference shown, `notCompared`: a file has no value.
enum class Verdict { faster, slower, none, notCompared };

std::string_view verdictText(Verdict verdict);

struct TestComparison {
    TestSummary before;
    TestSummary after;
    double ratio;           // median after / median before
    ChangeEstimate change;  // Hodges-Lehmann's after / before, with its interval
    RankTest rank;          // Mann-Whitney U; u counts the pairs with the before value higher
    WelchTest welch;
    double pAdjusted;  // rank.p adjusted over the tests compared
    Verdict verdict;

    // Both files have values of the test.
    bool compared() const { return before.n != 0 && after.n != 0; }
};

// Compares a test's values before and after (each in input order) at
// interval level 1 - alpha, all but the adjusted p and the verdict, which
// need the other tests.
TestComparison compareTest(std::span<const double> before, std::span<const double> after,
                           double alpha);

// The adjustment over the tests compared (both n >= 1), and each one's
// verdict: a difference is shown when the adjusted p is below alpha. Its
// direction is the sign of the estimated change, which agrees with the
// rank test; where the estimate is no change or has none (a value of 0),
// that of the rank sums.
void decideVerdicts(std::span<TestComparison> tests, double alpha, Adjustment adjustment);

// The number of tests compared.
std::size_t comparedCount(std::span<const TestComparison> tests);

// Whether no verdict can be reached for a test compared with these counts
// of values: its smallest attainable p, adjusted over `tests` tests all at
// that p, is not below alpha.
bool verdictUnreachable(const TestComparison& test, double alpha, std::size_t tests,
                        Adjustment adjustment);

// The geometric mean of changes after / before; NaN for none.
double geometricMean(std::span<const double> ratios);
