// The verdicts: their direction, the tests they are made over, and how
// often pairs drawn from one distribution get any verdict but "~".

#include "comparison.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<double>;

std::vector<TestComparison> compareAll(const std::vector<std::pair<Values, Values>>& tests,
                                       double alpha) {
    std::vector<TestComparison> result;
    for (auto [before, after] : tests)
        result.push_back(compareTest(before, after, alpha));
    decideVerdicts(result, alpha, Adjustment::holm);
    return result;
}

struct VerdictCase {
    std::string name;
    Values before;
    Values after;
    Verdict verdict;
};

// GoogleTest finds this by argument lookup and prints the name in place of the object's bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class OneTestVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(OneTestVerdict, FollowsTheAdjustedPAndTheMedians) {
    const VerdictCase& c = GetParam();
    const std::vector<TestComparison> tests = compareAll({{c.before, c.after}}, 0.05);
    // Comparing the texts makes a failure show readable verdicts.
    EXPECT_EQ(verdictText(tests[0].verdict), verdictText(c.verdict))
        << "p_u " << tests[0].rank.p << ", p_adjusted " << tests[0].pAdjusted;
}

// The two ranges do not overlap: each value of tenLower is below each value of ten.
const Values ten = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
const Values tenLower = {90, 91, 92, 93, 94, 95, 96, 97, 98, 99};

// Three against three can be arranged in 20 ways, so even full separation has an exact two-sided p
// of 2/20 = 0.1, above 0.05. In the equal medians case the sixth of eleven sorted values is 50 on
// both sides, so the ratio alone could not give a direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, OneTestVerdict,
    testing::Values(
        VerdictCase{"LowerAfterIsFaster", ten, tenLower, Verdict::faster},
        VerdictCase{"HigherAfterIsSlower", tenLower, ten, Verdict::slower},
        VerdictCase{"TheSameValuesShowNoDifference", ten, ten, Verdict::none},
        VerdictCase{"ThreeAgainstThreeCannotShowOne", {10, 11, 12}, {1, 2, 3}, Verdict::none},
        VerdictCase{"ZeroVarianceOnBothSides", Values(10, 50.0), Values(10, 40.0), Verdict::faster},
        VerdictCase{"ZeroVarianceAndEqual", Values(10, 50.0), Values(10, 50.0), Verdict::none},
        // Equal medians: the ranks say which side is lower.
        VerdictCase{"EqualMediansRanksLower",
                    {50, 50, 50, 50, 50, 50, 60, 61, 62, 63, 64},
                    {40, 41, 42, 43, 44, 50, 50, 50, 50, 50, 50},
                    Verdict::faster},
        VerdictCase{"NoValuesAfter", ten, {}, Verdict::notCompared},
        VerdictCase{"NoValuesBefore", {}, ten, Verdict::notCompared}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return info.param.name; });

// A difference is shown only where the adjusted p is below alpha: at alpha
// equal to it the verdict is "~", at the next double above it the verdict
// is given.
TEST(Comparison, ShowsADifferenceOnlyBelowAlpha) {
    const std::vector<TestComparison> tests = compareAll({{ten, tenLower}}, 0.05);
    const double p = tests[0].pAdjusted;
    ASSERT_LT(p, 0.05);
    EXPECT_EQ(verdictText(compareAll({{ten, tenLower}}, p)[0].verdict), "~")
        << "alpha equal to p_adjusted " << p;
    EXPECT_EQ(verdictText(compareAll({{ten, tenLower}}, std::nextafter(p, 1.0))[0].verdict),
              "faster")
        << "alpha just above p_adjusted " << p;
}

// The medians are 2.5 and 5, so the ratio is 2; the mean of before is 106 / 4 = 26.5. These values
// are exact in binary, which allows EXPECT_EQ.
TEST(Comparison, RatioIsOfTheMediansAfterOverBefore) {
    Values before = {1, 2, 3, 100};
    Values after = {6, 4, 5};
    const TestComparison test = compareTest(before, after, 0.05);
    EXPECT_EQ(test.ratio, 5.0 / 2.5);
    EXPECT_EQ(test.before.mean, 26.5) << "the mean keeps the large value";
}

// Holm's family is the tests compared: one missing from a file is left out.
TEST(Comparison, AdjustsOverTheTestsComparedOnly) {
    const Values same = {1, 2, 3, 4, 5, 6, 7, 8};
    const Values higher = {5, 6, 7, 8, 9, 10, 11, 12};
    // The second pair has no after values. Holm multiplies the smallest p by the family's size,
    // here 3; counting the missing test would make it 4.
    const std::vector<TestComparison> tests =
        compareAll({{same, higher}, {same, {}}, {same, same}, {higher, same}}, 0.05);
    const std::vector<double> expected =
        holmAdjusted(std::vector<double>{tests[0].rank.p, tests[2].rank.p, tests[3].rank.p});
    EXPECT_EQ(tests[0].pAdjusted, expected[0]);
    // NaN compares unequal even to itself, so this needs isnan.
    EXPECT_TRUE(std::isnan(tests[1].pAdjusted));
    // From here the indexes differ by one, because expected has no entry for tests[1].
    EXPECT_EQ(tests[2].pAdjusted, expected[1]);
    EXPECT_EQ(tests[3].pAdjusted, expected[2]);
    EXPECT_EQ(comparedCount(tests), 3U);
}

// Seven tests a pair, both files drawn from one distribution per test; the
// share of pairs with any verdict but "~" is at most alpha, and three
// standard errors of that share. The same draws with the after values
// shifted show the verdicts are not simply never given.
struct Distribution {
    std::string name;
    // Values drawn for each side of a test; must be above zero, or the test is notCompared.
    std::size_t n;
    // A value of test `known`; `shift` scales it.
    std::function<double(std::mt19937_64&, std::size_t known)> draw;
};

void PrintTo(const Distribution& d, std::ostream* out) {
    *out << d.name;
}

class FalseVerdicts : public testing::TestWithParam<Distribution> {};

// Shares of the pairs, from 0 to 1.
struct Rates {
    double anyVerdict;
    double allFaster;
};

Rates verdictRates(const Distribution& d, double afterScale, std::size_t pairs, double alpha) {
    // The fixed seed restarts the sequence at each call, so results repeat and both alphas judge
    // the same draws.
    std::mt19937_64 random(20261225);
    std::size_t anyVerdict = 0;
    std::size_t allFaster = 0;
    for (std::size_t pair = 0; pair < pairs; ++pair) {
        std::vector<std::pair<Values, Values>> tests(7);
        for (std::size_t known = 0; known < 7; ++known)
            for (std::size_t i = 0; i < d.n; ++i) {
                tests[known].first.push_back(d.draw(random, known));
                // Keeps scaled values whole; at scale 1.0 it changes nothing, as the draws are
                // whole already.
                tests[known].second.push_back(std::round(d.draw(random, known) * afterScale));
            }
        const std::vector<TestComparison> compared = compareAll(tests, alpha);
        std::size_t faster = 0;
        std::size_t given = 0;
        for (const TestComparison& test : compared) {
            // Anything but none counts, notCompared included.
            given += test.verdict != Verdict::none ? 1 : 0;
            faster += test.verdict == Verdict::faster ? 1 : 0;
        }
        // A pair counts once, however many of its seven tests got a verdict: the bound is on the
        // family, not on a single test.
        anyVerdict += given != 0 ? 1 : 0;
        allFaster += faster == 7 ? 1 : 0;
    }
    return {static_cast<double>(anyVerdict) / static_cast<double>(pairs),
            static_cast<double>(allFaster) / static_cast<double>(pairs)};
}

TEST_P(FalseVerdicts, AreAtMostAlphaAmongTheSevenTests) {
    const Distribution& d = GetParam();
    constexpr std::size_t pairs = 2000;
    for (double alpha : {0.05, 0.01}) {
        // For alpha 0.05 the bound is about 0.0646, or 129 of 2000 pairs; for 0.01 it is about
        // 0.0167, or 33 pairs.
        const double bound = alpha + 3 * std::sqrt(alpha * (1 - alpha) / pairs);
        const Rates same = verdictRates(d, 1.0, pairs, alpha);
        EXPECT_LE(same.anyVerdict, bound) << "alpha " << alpha;
        // Uses 200 pairs, of which at least 180 must have all seven tests faster.
        const Rates shifted = verdictRates(d, 0.8, pairs / 10, alpha);
        EXPECT_GE(shifted.allFaster, 0.9) << "alpha " << alpha << ": after 20 % lower";
    }
}

// Cycle counts: a floor per test and a long right tail, whole numbers.
double skewedCycles(std::mt19937_64& random, std::size_t known) {
    // The tail's median is e^6, about 403, small beside the floors of 10000 to 70000, so a 20 %
    // shift stands out.
    std::lognormal_distribution<double> tail(6.0, 0.8);
    return std::round(10000.0 * static_cast<double>(known + 1) + tail(random));
}

// Few distinct values: ties everywhere.
double tiedCycles(std::mt19937_64& random, std::size_t known) {
    // Both ends are included: test 0 draws from 10000, 10100, up to 10400. Scaled by 0.8 these
    // become 8000 to 8320, wholly below the unscaled values.
    std::uniform_int_distribution<int> step(0, 4);
    return 10000.0 * static_cast<double>(known + 1) + 100.0 * step(random);
}

INSTANTIATE_TEST_SUITE_P(Draws, FalseVerdicts,
                         testing::Values(Distribution{"SkewedTenRuns", 10, skewedCycles},
                                         Distribution{"SkewedSixtyRuns", 60, skewedCycles},
                                         Distribution{"TiedTwentyRuns", 20, tiedCycles}),
                         [](const testing::TestParamInfo<Distribution>& info) {
                             return info.param.name;
                         });

}  // namespace
