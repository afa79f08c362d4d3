#pragma once

#include "statistics.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The comparison of two job outputs, test by test: what each file's values
// show, and for a test with values in both, whether the change shows.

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
    double ratio;   // median after / median before
    RankTest rank;  // Mann-Whitney U; u counts the pairs with the before value higher
    WelchTest welch;
    double pAdjusted;  // rank.p adjusted by Holm's method over the tests compared
    Verdict verdict;
};

// Compares a test's values before and after (each in input order) at
// interval level 1 - alpha, all but the adjusted p and the verdict, which
// need the other tests.
TestComparison compareTest(std::span<const double> before, std::span<const double> after,
                           double alpha);

// Holm's adjustment over the tests compared (both n >= 1), and each one's
// verdict: a difference is shown when the adjusted p is below alpha, so that
// alpha bounds the chance of any false verdict among them. Its direction is
// that of the medians, and where they are equal that of the rank sums.
void decideVerdicts(std::span<TestComparison> tests, double alpha);

// The number of tests compared.
std::size_t comparedCount(std::span<const TestComparison> tests);
