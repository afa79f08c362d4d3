// The statistics of a before/after comparison: cases worked by hand (the
// smallest samples, ties, zero variance, one side constant, the steps of
// the adjustments), a seeded simulation of the change's interval, then every
// median, interval, change and p-value against what SciPy makes of a table
// of samples (statistics_reference.py).

#include "statistics.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stands for "no value" in the tables below. It compares unequal to itself, so an expected NaN
// can't go through EXPECT_EQ; the loops ask std::isnan first or go through sameNumber.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Lets a test pass a braced list, in whatever order it reads best, to the functions that take
// SortedValues.
SortedValues sorted(const std::vector<double>& values) {
    return SortedValues(values);
}

TEST(SortedValues, AreAnAscendingCopy) {
    // Out of order and with 1 twice, so a copy that dropped duplicates would fail as well as one
    // left unsorted.
    const std::vector<double> values = {3, 1, 2, 1};
    const SortedValues copy(values);
    EXPECT_EQ(std::vector<double>(copy.values().begin(), copy.values().end()),
              (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(values, (std::vector<double>{3, 1, 2, 1})) << "the values keep their order";
}

TEST(Median, IsTheMiddleValueOrHalfwayBetweenTheTwo) {
    EXPECT_EQ(median(sorted({15836})), 15836);
    EXPECT_EQ(median(sorted({1, 2, 10})), 2);
    // With an even count the two middle values, 2 and 3, decide; the distant 10 has no pull, where
    // the mean would be 4.
    EXPECT_EQ(median(sorted({1, 2, 3, 10})), 2.5);
    EXPECT_EQ(median(sorted({4, 4, 4, 5})), 4);
    // Halfway between two values near the largest double, without overflow.
    const double big = std::numeric_limits<double>::max();
    // The sum of the two is 1.5 times the largest double and would be infinite, so adding first
    // and halving after would fail here.
    EXPECT_EQ(median(sorted({big / 2, big})), big * 0.75);
}

// One sample size and level with the order statistics expected for it. The test builds its sample
// from n alone, since the choice of j depends on no values.
struct IntervalCase {
    std::size_t n;
    double alpha;
    std::size_t j;  // the pair (j, n + 1 - j); 0 for none
    double coverage;
};

// The pair (j, n + 1 - j) misses the median with probability 2 P(B <= j - 1), where B counts heads
// in n fair tosses. The largest j whose miss is still within alpha is expected. For n = 10, j = 2
// misses with 2 (1 + 10) / 1024 = 22/1024 and j = 3 with 2 (1 + 10 + 45) / 1024 = 112/1024, about
// 0.109: too much for alpha 0.05, but within 0.2.
TEST(MedianInterval, IsTheWidestPairWithinAlphaAndExactForSmallSamples) {
    const std::vector<IntervalCase> cases = {
        {0, 0.05, 0, 0},
        {1, 0.05, 0, 0},
        {5, 0.05, 0, 0},                       // 1 - 2/32 = 0.9375 falls short
        {6, 0.05, 1, 62.0 / 64},               // 0.96875
        {10, 0.05, 2, 1 - 22.0 / 1024},        // j = 3 would miss with 112/1024
        {10, 0.2, 3, 1 - 112.0 / 1024},
        {3, 0.25, 1, 0.75},                    // coverage exactly 1 - alpha is enough
        {2, 0.5, 1, 0.5},
        {4, 0.625, 2, 0.375},                  // the second pair, missing with 10/16
        {1, 1.0, 1, 0},                        // (1, 1), the value itself
        {3, 1.0, 2, 0},                        // (2, 2): j never passes n + 1 - j
        {4, 1.0, 2, 6.0 / 16},                 // (2, 3): P(B = 2)
        {7, 0.0, 0, 0},
    };
    for (const IntervalCase& c : cases) {
        std::vector<double> values;
        // The value at rank i is 10 i, so an end of the interval tells which rank was taken: 20
        // and 90 for n = 10 mean j = 2.
        for (std::size_t i = 1; i <= c.n; ++i)
            values.push_back(static_cast<double>(i) * 10);
        const std::optional<MedianInterval> found = medianInterval(sorted(values), c.alpha);
        const std::string what = "n " + std::to_string(c.n) + ", alpha " + std::to_string(c.alpha);
        // Without a pair there is nothing to dereference below, so the case ends after checking
        // that the optional is empty.
        if (c.j == 0) {
            EXPECT_FALSE(found) << what;
            continue;
        }
        // An ASSERT and not an EXPECT, because the next lines read through the optional.
        ASSERT_TRUE(found) << what;
        EXPECT_EQ(found->low, static_cast<double>(c.j) * 10) << what;
        EXPECT_EQ(found->high, static_cast<double>(c.n + 1 - c.j) * 10) << what;
        // Exact equality is fair here: the coverages are whole counts over small powers of two,
        // which a double holds without rounding.
        EXPECT_EQ(found->coverage, c.coverage) << what;
    }
}

// Sorted, the sample is 5 5 5 5 7 7 9 9 9 9. For n = 10 at 0.05 the pair is the 2nd and the 9th
// value, 5 and 9, counted with repeats; taking ranks among the three distinct values would go
// wrong.
TEST(MedianInterval, TakesOrderStatisticsWhateverTheTies) {
    const std::optional<MedianInterval> found =
        medianInterval(sorted({9, 5, 7, 5, 9, 5, 9, 7, 5, 9}), 0.05);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->low, 5);
    EXPECT_EQ(found->high, 9);
}

TEST(MedianInterval, SmallestCountIsWhereTheFirstIntervalAppears) {
    // The widest pair, (1, n), misses with 2 / 2^n, so the first n with 2^(1 - n) <= alpha is
    // expected. For 0.05, n = 5 gives 0.0625 and n = 6 gives 0.03125, hence 6. At alpha 0.0625 the
    // 5 is already enough, as equality counts. For 1e-6, 2^-20 is about 9.5e-7, hence 21.
    const std::vector<std::pair<double, std::size_t>> cases = {
        {0.05, 6}, {0.01, 8}, {0.1, 5}, {0.0625, 5}, {0.2, 4}, {0.5, 2}, {1.0, 1}, {1e-6, 21},
    };
    for (auto [alpha, n] : cases) {
        EXPECT_EQ(smallestIntervalCount(alpha), n) << "alpha " << alpha;
        // One value fewer must give no interval, which ties smallestIntervalCount to what
        // medianInterval really does on both sides of the border. For alpha 1 the shorter sample
        // is empty.
        const std::vector<double> below(n - 1, 1.0);
        const std::vector<double> enough(n, 1.0);
        EXPECT_FALSE(medianInterval(sorted(below), alpha)) << "alpha " << alpha << ", n " << n - 1;
        EXPECT_TRUE(medianInterval(sorted(enough), alpha)) << "alpha " << alpha << ", n " << n;
    }
    // No sample is large enough for a level of zero, below zero or not-a-number, and the largest
    // std::size_t says so. A caller has to test for it before doing arithmetic with the count.
    for (double never : {0.0, -0.5, notANumber})
        EXPECT_EQ(smallestIntervalCount(never), std::numeric_limits<std::size_t>::max()) << never;
}

TEST(MedianInterval, ReachesLargeSamplesWithoutUnderflow) {
    // 2 / 2^3000 is below the smallest double; the walk still finds the pair
    // near n/2 - 1.96 sqrt(n) / 2.
    std::vector<double> values(3000);
    // The values are their own ranks, so found->low is j itself and the symmetric partner is 3001
    // - j.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i + 1);
    const std::optional<MedianInterval> found = medianInterval(sorted(values), 0.05);
    ASSERT_TRUE(found);
    // The normal approximation puts j near 1500 - 53.7 = 1446.3. It is only an approximation to
    // the binomial walk, hence the room of 2.
    EXPECT_NEAR(found->low, 1500 - 1.96 * std::sqrt(3000.0) / 2, 2);
    EXPECT_EQ(found->high, 3001 - found->low);
    EXPECT_GE(found->coverage, 0.95);
    // The upper bound catches a walk that stops too early. Near this j one step changes the
    // coverage by about 0.004, so the last pair still within alpha lies between 0.95 and 0.96.
    EXPECT_LT(found->coverage, 0.96);
}

TEST(MeanAndDeviation, UseNMinusOne) {
    // The sum is 40, the mean 5 and the squared deviations add up to 32. Dividing by 7 and not by
    // 8 is what the expected root tells apart; with 8 the deviation would be exactly 2.
    const std::vector<double> values = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(mean(values), 5);
    EXPECT_EQ(sampleStandardDeviation(values), std::sqrt(32.0 / 7));
    EXPECT_EQ(sampleStandardDeviation(std::vector<double>{3, 3, 3}), 0);
    // One value leaves n - 1 = 0 to divide by, so there is no deviation, unlike the constant
    // sample above, whose deviation is a true 0.
    EXPECT_TRUE(std::isnan(sampleStandardDeviation(std::vector<double>{3})));
    EXPECT_TRUE(std::isnan(sampleStandardDeviation(std::vector<double>{})));
    EXPECT_TRUE(std::isnan(mean(std::vector<double>{})));
}

struct RankCase {
    std::string name;
    std::vector<double> before;
    std::vector<double> after;
    // Filled in the order u, p, exact. The flag tells whether p came from the exact distribution
    // of U or from the normal approximation.
    RankTest expected;
};

// U counts the pairs whose after value is lower, a tie counting one half, so it runs from 0 to the
// product of the two sizes. In the interleaved case the pairs (3, 2), (5, 2) and (5, 4) give 3. Of
// the 20 orders 1 + 1 + 2 + 3 = 7 have U of at most 3, and both tails together make 14/20 = 0.7.
// Samples with ties are expected to take the normal way, however small they are.
TEST(MannWhitney, MatchesCasesWorkedByHand) {
    const std::vector<RankCase> cases = {
        // Every before value below every after one: 1 order in C(6, 3) = 20.
        {"below", {3, 1, 2}, {4, 6, 5}, {0, 0.1, true}},
        {"above", {4, 5, 6}, {1, 2, 3}, {9, 0.1, true}},
        {"two against two", {3, 4}, {1, 2}, {4, 1.0 / 3, true}},
        {"one against one", {2}, {1}, {1, 1, true}},
        {"interleaved", {1, 3, 5}, {2, 4, 6}, {3, 0.7, true}},
        // Ties: U = 0.5 + 0.5; groups of 1, 3 and 2 give t^3 - t = 30,
        // sigma^2 = 9/12 (7 - 30/30) = 4.5, z = (8 - 4.5 - 0.5)/sqrt(4.5) =
        // sqrt(2), p = erfc(1).
        {"ties", {1, 2, 2}, {2, 3, 3}, {1, std::erfc(1.0), false}},
        {"all equal", {7, 7, 7}, {7, 7}, {3, 1, false}},
        // sigma^2 = 6/12 (6 - 30/20) = 2.25, z = (6 - 3 - 0.5) / 1.5.
        {"both constant, apart", {5, 5}, {3, 3, 3}, {6, std::erfc(2.5 / 1.5 / std::numbers::sqrt2), false}},
    };
    for (const RankCase& c : cases) {
        const RankTest got = mannWhitney(sorted(c.before), sorted(c.after));
        // U is a whole number of halves, so it is compared exactly, while p allows the few
        // last-place units of EXPECT_DOUBLE_EQ.
        EXPECT_EQ(got.u, c.expected.u) << c.name;
        EXPECT_EQ(got.exact, c.expected.exact) << c.name;
        EXPECT_DOUBLE_EQ(got.p, c.expected.p) << c.name;
    }
}

TEST(MannWhitney, IsExactUpToFiftyEachWithoutTies) {
    std::vector<double> fifty;
    std::vector<double> fiftyOne;
    // The even numbers 0 to 98 go to the first sample and 100 to the second, which then gets the
    // first fifty as well and so has 51 values.
    for (int i = 0; i < 51; ++i)
        (i < 50 ? fifty : fiftyOne).push_back(2.0 * i);
    fiftyOne.insert(fiftyOne.end(), fifty.begin(), fifty.end());
    std::vector<double> shifted;
    // Odd numbers against even ones: no ties, so the size alone decides between the exact and the
    // normal way.
    for (double v : fifty)
        shifted.push_back(v + 1);
    EXPECT_TRUE(mannWhitney(sorted(fifty), sorted(shifted)).exact);
    // One side above fifty is enough to leave the exact distribution, whichever side it is.
    EXPECT_FALSE(mannWhitney(sorted(fiftyOne), sorted(shifted)).exact);
    EXPECT_FALSE(mannWhitney(sorted(shifted), sorted(fiftyOne)).exact);
    // The smallest tail: one order in C(100, 50).
    std::vector<double> above;
    // A shift of 1000 puts the whole sample above 98, the largest of the other. Each of the 50 x
    // 50 pairs then has the lower after value, and U is 2500.
    for (double v : fifty)
        above.push_back(v + 1000);
    const RankTest apart = mannWhitney(sorted(above), sorted(fifty));
    EXPECT_EQ(apart.u, 2500);
    // The quotient is compared with 1 because p is about 2e-29: an absolute tolerance of 1e-12 on
    // p itself would accept zero or almost any other tiny number.
    EXPECT_NEAR(apart.p / (2 / 1.0089134454556419e29), 1, 1e-12) << apart.p;
}

TEST(MannWhitney, HasNoPValueForAnEmptySide) {
    // Without values on one side there are no pairs to count. Only p is checked; what u holds then
    // is left open.
    for (const auto& [before, after] : std::vector<std::pair<std::vector<double>, std::vector<double>>>{
             {{}, {1, 2}}, {{1, 2}, {}}, {{}, {}}}) {
        const RankTest got = mannWhitney(sorted(before), sorted(after));
        EXPECT_TRUE(std::isnan(got.p)) << before.size() << " against " << after.size();
    }
}

TEST(Welch, MatchesClosedFormsOfFewDegreesOfFreedom) {
    // After constant: df = n_before - 1. With 2 degrees of freedom
    // p = 1 - |t| / sqrt(2 + t^2); here t = (2 - 5) / sqrt(1/3).
    WelchTest got = welch(std::vector<double>{1, 2, 3}, std::vector<double>{5, 5, 5});
    const double t = -3 / std::sqrt(1.0 / 3);
    EXPECT_DOUBLE_EQ(got.t, t);
    EXPECT_DOUBLE_EQ(got.df, 2);
    EXPECT_NEAR(got.p, 1 - std::fabs(t) / std::sqrt(2 + t * t), 1e-14);
    // Before constant, after of two: the Cauchy distribution,
    // p = 1 - 2/pi atan|t|, t = (10 - 2) / sqrt(2/2) = 8.
    got = welch(std::vector<double>{10, 10, 10}, std::vector<double>{1, 3});
    EXPECT_DOUBLE_EQ(got.t, 8);
    EXPECT_DOUBLE_EQ(got.df, 1);
    // Since atan(8) + atan(1/8) = pi/2, this equals 1 - 2/pi atan(8), about 0.079, without
    // subtracting two numbers that are close to each other.
    EXPECT_NEAR(got.p, 2 / std::numbers::pi * std::atan(1.0 / 8), 1e-14);
    // Equal spreads and sizes: df = 2 (n - 1).
    got = welch(std::vector<double>{1, 2, 3}, std::vector<double>{4, 5, 6});
    EXPECT_DOUBLE_EQ(got.t, -3 / std::sqrt(2.0 / 3));
    EXPECT_DOUBLE_EQ(got.df, 4);
    // Equal means.
    got = welch(std::vector<double>{1, 2, 3}, std::vector<double>{0, 2, 4});
    EXPECT_EQ(got.t, 0);
    EXPECT_EQ(got.p, 1);
}

TEST(Welch, HasNoTestWithoutASpread) {
    // Two ways to have no test: a standard error of zero, when both sides are constant, and a side
    // with fewer than two values, which has no variance. One constant side alone is still tested,
    // as the cases above show.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        {{5, 5, 5}, {3, 3}},  // both constant, apart: no infinite t
        {{5, 5}, {5, 5, 5}},
        {{1}, {2, 3, 4}},
        {{2, 3, 4}, {1}},
        {{}, {2, 3}},
    };
    for (const auto& [before, after] : cases) {
        const WelchTest got = welch(before, after);
        // All three numbers must be missing together, so a caller can't meet a usable t beside a p
        // that is not a number.
        EXPECT_TRUE(std::isnan(got.t) && std::isnan(got.df) && std::isnan(got.p))
            << before.size() << " against " << after.size() << ": t " << got.t << ", p " << got.p;
    }
}

TEST(IncompleteBeta, MatchesClosedForms) {
    // The ends 0 and 1 are included, where the logarithm of x or of 1 - x is infinite, and 1e-9
    // and 0.999 come close to them.
    for (double x : {0.0, 1e-9, 0.25, 0.5, 0.7, 0.999, 1.0}) {
        // I_x(1, 1) = x, I_x(a, 1) = x^a and I_x(1, b) = 1 - (1 - x)^b. At x = 0.25 and b = 4 the
        // last one is 1 - 0.75^4 = 0.68359375. The fourth check has no closed form and uses the
        // symmetry I_x(a, b) = 1 - I_(1-x)(b, a).
        EXPECT_NEAR(regularizedIncompleteBeta(1, 1, x), x, 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(3, 1, x), x * x * x, 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(1, 4, x), 1 - std::pow(1 - x, 4), 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(2.5, 7, x), 1 - regularizedIncompleteBeta(7, 2.5, 1 - x), 1e-14)
            << x;
    }
    // The logarithms of the gamma function, about 100 here, leave their
    // rounding in the result.
    EXPECT_NEAR(regularizedIncompleteBeta(40, 40, 0.5), 0.5, 1e-12);
    // Both parameters have to be positive and x has to lie within 0 to 1; anything else gives
    // not-a-number.
    EXPECT_TRUE(std::isnan(regularizedIncompleteBeta(0, 1, 0.5)));
    EXPECT_TRUE(std::isnan(regularizedIncompleteBeta(1, 1, 1.5)));
}

// The two lists run in parallel: adjusted[i] belongs to p[i], in the order the p-values were given
// and not in sorted order.
struct HolmCase {
    std::vector<double> p;
    std::vector<double> adjusted;
};

// With m p-values the smallest is multiplied by m, the next by m - 1 and so on. A result below the
// one before it is raised to it, and 1 is the limit: {0.5, 0.75} gives 0.5 x 2 = 1, and 0.75 x 1
// is raised to 1. NaN entries keep their place but don't count in m, so 0.125 beside 0.25 and two
// NaNs is multiplied by 2, not by 4.
TEST(Holm, StepsDownInTheInputsOrder) {
    const std::vector<HolmCase> cases = {
        {{}, {}},
        {{0.25}, {0.25}},
        // Sorted: 0.0625 x 4, 0.125 x 3, 0.25 x 2, 0.5 x 1 (raised to 0.5).
        {{0.125, 0.25, 0.0625, 0.5}, {0.375, 0.5, 0.25, 0.5}},
        // 5/64 x 2 is below 1/16 x 3: raised to keep the order.
        {{0.125, 0.0625, 0.078125}, {0.1875, 0.1875, 0.1875}},
        {{0.5, 0.75}, {1, 1}},
        {{0.125, 0.125}, {0.25, 0.25}},
        // Not-a-number is no member of the family.
        {{notANumber, 0.25, notANumber, 0.125}, {notANumber, 0.25, notANumber, 0.25}},
        {{notANumber}, {notANumber}},
    };
    for (const HolmCase& c : cases) {
        const std::vector<double> got = holmAdjusted(c.p);
        // Must hold before the loop, which indexes both lists by the length of the result.
        ASSERT_EQ(got.size(), c.adjusted.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.adjusted[i]))
                EXPECT_TRUE(std::isnan(got[i])) << "entry " << i << " of " << c.p.size();
            else
                EXPECT_EQ(got[i], c.adjusted[i]) << "entry " << i << " of " << c.p.size();
        }
    }
}

// As HolmCase, with the method chosen by the case, so that one loop can run them all through
// adjustedP.
struct AdjustmentCase {
    Adjustment adjustment;
    std::vector<double> p;
    std::vector<double> adjusted;
};

TEST(AdjustedP, StepsUpForTheFalseDiscoveryRateAndLeavesPAsItIsForNone) {
    const std::vector<AdjustmentCase> cases = {
        {Adjustment::fdr, {}, {}},
        {Adjustment::fdr, {0.25}, {0.25}},
        // Sorted: 0.0625 x 4/1, 0.125 x 4/2, 0.25 x 4/3, 0.5 x 4/4; the
        // first is lowered to the second's 0.25.
        {Adjustment::fdr, {0.125, 0.25, 0.0625, 0.5}, {0.25, 1.0 / 3, 0.25, 0.5}},
        // 0.5 x 2 is above 0.75 x 1: lowered to keep the order.
        {Adjustment::fdr, {0.5, 0.75}, {0.75, 0.75}},
        {Adjustment::fdr, {0.75, 0.875}, {0.875, 0.875}},
        {Adjustment::fdr, {0.625, 0.625, 0.625}, {0.625, 0.625, 0.625}},
        {Adjustment::fdr, {notANumber, 0.25, notANumber, 0.125}, {notANumber, 0.25, notANumber, 0.25}},
        {Adjustment::none, {0.125, notANumber, 0.75}, {0.125, notANumber, 0.75}},
        {Adjustment::holm, {0.125, 0.25, 0.0625, 0.5}, {0.375, 0.5, 0.25, 0.5}},
    };
    for (const AdjustmentCase& c : cases) {
        // The Holm row goes through adjustedP too, so the choice of the method is checked and not
        // only holmAdjusted called directly.
        const std::vector<double> got = adjustedP(c.p, c.adjustment);
        ASSERT_EQ(got.size(), c.adjusted.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string what = "entry " + std::to_string(i) + " of " + std::to_string(c.p.size()) +
                                     ", adjustment " + std::to_string(static_cast<int>(c.adjustment));
            if (std::isnan(c.adjusted[i]))
                EXPECT_TRUE(std::isnan(got[i])) << what;
            else
                EXPECT_DOUBLE_EQ(got[i], c.adjusted[i]) << what;
        }
    }
}

// A pair of sample sizes with the smallest two-sided p it can give; not-a-number where a side is
// empty.
struct SmallestPCase {
    std::size_t nBefore;
    std::size_t nAfter;
    double p;
};

// Of the C(nBefore + nAfter, nBefore) equally likely orders, two are the most extreme: one side
// wholly below the other, either way round. Five each have C(10, 5) = 252 orders, so no data can
// bring p under 2/252, about 0.0079.
TEST(SmallestAttainableP, IsTwoOverTheOrdersForSmallSamples) {
    const std::vector<SmallestPCase> cases = {
        {1, 1, 1},           // 2 / C(2, 1)
        {1, 3, 0.5},         // 2 / 4
        {2, 2, 1.0 / 3},     // 2 / 6
        {3, 3, 0.1},         // 2 / 20
        {5, 5, 2.0 / 252},   // what five runs each can show at best
        {6, 6, 2.0 / 924},
        {0, 5, notANumber},
        {5, 0, notANumber},
    };
    for (const SmallestPCase& c : cases) {
        const double got = smallestAttainableP(c.nBefore, c.nAfter);
        const std::string what = std::to_string(c.nBefore) + " against " + std::to_string(c.nAfter);
        if (std::isnan(c.p))
            EXPECT_TRUE(std::isnan(got)) << what;
        else
            EXPECT_DOUBLE_EQ(got, c.p) << what;
    }
}

TEST(SmallestAttainableP, IsWhatTheRankTestGivesTwoSamplesApart) {
    // Across the change from the exact distribution to the normal one.
    for (std::size_t m : {1, 2, 7, 30, 50, 51, 60})
        for (std::size_t n : {1, 4, 50, 51, 70}) {
            // The first sample is 0 to m - 1 and the second m to m + n - 1: no overlap and no
            // ties, thus U = 0, the most extreme result for these sizes.
            std::vector<double> below;
            std::vector<double> above;
            for (std::size_t i = 0; i < m; ++i)
                below.push_back(static_cast<double>(i));
            for (std::size_t j = 0; j < n; ++j)
                above.push_back(static_cast<double>(m + j));
            EXPECT_EQ(smallestAttainableP(m, n), mannWhitney(sorted(below), sorted(above)).p)
                << m << " against " << n;
        }
}

// `runs` is the count needed on each side, 0 where no count will do. `tests` is the size of the
// family the p-value is adjusted in.
struct RunsCase {
    double alpha;
    std::size_t tests;
    Adjustment adjustment;
    std::size_t runs;
};

// All tests of the family are taken to have the smallest p for n against n. Holm then multiplies
// it by the number of tests, while the false discovery rate leaves equal p-values as they are.
// That is why seven tests at 0.05 need 6 runs with the one and 4 with the other. The comparison is
// strict: nothing is below an alpha of 0, and an alpha of 1.5 is met by one run each, where p is
// 1.
TEST(RunsEachReaching, IsTheFirstCountWhoseSmallestAdjustedPIsBelowAlpha) {
    const std::vector<RunsCase> cases = {
        // 5 and 5: 2/252 x 7 = 0.056; 6 and 6: 2/924 x 7 = 0.015.
        {0.05, 7, Adjustment::holm, 6},
        // 6 and 6: 0.015 again; 7 and 7: 2/3432 x 7 = 0.0041.
        {0.01, 7, Adjustment::holm, 7},
        // All seven at 2/70 = 0.029 keep it under Benjamini-Hochberg.
        {0.05, 7, Adjustment::fdr, 4},
        {0.05, 1, Adjustment::none, 4},
        {0.05, 0, Adjustment::holm, 4},  // no test is taken as one
        {0.1, 1, Adjustment::holm, 4},   // 3 and 3 give 0.1 itself, not below
        {1.5, 1, Adjustment::holm, 1},
        {0.0, 7, Adjustment::holm, 0},
        {-1.0, 7, Adjustment::none, 0},
        {notANumber, 7, Adjustment::fdr, 0},
    };
    for (const RunsCase& c : cases)
        EXPECT_EQ(runsEachReaching(c.alpha, c.tests, c.adjustment), c.runs)
            << "alpha " << c.alpha << ", " << c.tests << " tests, adjustment " << static_cast<int>(c.adjustment);
}

// adjustedEqualP gives in one number what adjustedP would put in each place of a family of equal
// p-values. Holm should give min(1, p x tests), as the later, smaller products are raised to the
// first; the others should give p itself. For 7 tests at 2/252 that is 0.056 against 0.0079.
TEST(AdjustedEqualP, IsWhatTheAdjustmentGivesAFamilyOfEqualPValues) {
    for (Adjustment adjustment : {Adjustment::holm, Adjustment::fdr, Adjustment::none})
        for (std::size_t tests : {1U, 2U, 7U, 60000U})
            for (double p : {0.0, 2.0 / 252.0, 0.3, 1.0}) {
                const std::vector<double> family(tests, p);
                const std::vector<double> adjusted = adjustedP(family, adjustment);
                for (double each : adjusted)
                    EXPECT_EQ(adjustedEqualP(p, tests, adjustment), each)
                        << tests << " tests at p " << p << ", adjustment " << static_cast<int>(adjustment);
            }
}

// The pairwise ratios of the change.

// Every ratio a/b, sorted: what the selection must find without them.
std::vector<double> everyRatio(const std::vector<double>& before, const std::vector<double>& after) {
    // Equal ratios are all kept, so the list has before.size() x after.size() entries and its
    // index is the k of pairwiseRatio. In the largest case below that is 3000 x 2500 = 7.5
    // million.
    std::vector<double> ratios;
    for (double b : before)
        for (double a : after)
            ratios.push_back(a / b);
    std::ranges::sort(ratios);
    return ratios;
}

std::vector<double> timings(std::mt19937_64& random, std::size_t n, double centre, double spread, bool whole) {
    // `centre` is the median of the draws and `spread` the standard deviation of their logarithms.
    // The generator comes in by reference and moves on, so adding or reordering calls changes the
    // samples drawn after them. The seed fixes the samples for one standard library only, as the
    // distributions are not specified to the bit.
    std::lognormal_distribution<double> draw(std::log(centre), spread);
    std::vector<double> values(n);
    for (double& value : values)
        value = whole ? std::round(draw(random)) : draw(random);
    return values;
}

// The values with three in four of them set to `value`.
std::vector<double> withMostlyOne(std::vector<double> values, double value) {
    // Indices 0, 4, 8 and so on keep their value. Done to both sides with the same value, at least
    // 3/4 x 3/4 = 9/16 of the ratios are exactly 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (i % 4 != 0)
            values[i] = value;
    return values;
}

struct RatioCase {
    std::string name;
    std::vector<double> before;
    std::vector<double> after;
};

// Selection by rank is held against the brute-force list from everyRatio, value for value and
// without a tolerance. A result that is merely close, such as a neighbouring ratio, fails.
TEST(PairwiseRatio, IsTheKthOfEveryRatioSorted) {
    std::mt19937_64 random(30);
    const std::vector<RatioCase> cases = {
        {"one against one", {7}, {3}},
        {"one against many", {100}, timings(random, 60, 100, 0.3, true)},
        {"many against one", timings(random, 60, 100, 0.3, true), {100}},
        {"thirteen against seven", timings(random, 13, 1000, 0.2, false), timings(random, 7, 900, 0.2, false)},
        // Whole cycles in a narrow range: many equal ratios.
        {"ties", timings(random, 40, 50, 0.05, true), timings(random, 35, 50, 0.05, true)},
        {"constants", std::vector<double>(9, 4), std::vector<double>(6, 3)},
        // Different ratios that divide to the same double: 1/3 and 3/9.
        {"equal quotients", {3, 9, 6}, {1, 3, 2, 5}},
        {"apart", {1e6, 2e6, 3e6}, {1, 2}},
        {"thousands", timings(random, 1000, 15836, 0.3, true), timings(random, 999, 15000, 0.3, true)},
        // Whole cycles of thousands of runs: few distinct values, each many times.
        {"thousands with ties", timings(random, 3000, 2000, 0.02, true),
         timings(random, 2500, 2000, 0.02, true)},
        // One value most of the time on both sides: most ratios are 1.
        {"a block of ties", withMostlyOne(timings(random, 3000, 500, 0.3, false), 500),
         withMostlyOne(timings(random, 2000, 500, 0.3, false), 500)},
    };
    for (const RatioCase& c : cases) {
        const std::vector<double> ratios = everyRatio(c.before, c.after);
        const SortedValues before = sorted(c.before);
        const SortedValues after = sorted(c.after);
        // Every k where there are few; else the ends, the middle and a spread.
        const std::size_t step = ratios.size() < 5000 ? 1 : ratios.size() / 97;
        // The stride keeps large cases affordable: 999000 ratios are tried at about 98 places.
        // ASSERT ends the test at the first wrong k and spares a flood of messages.
        for (std::size_t k = 0; k < ratios.size(); k += step)
            ASSERT_EQ(pairwiseRatio(before, after, k), ratios[k]) << c.name << ", k " << k;
        // The stride may step over the middle and the last ratio, so these are asked for by
        // themselves. The rank is counted from zero, which makes ratios.size() the first one
        // without an answer.
        for (std::size_t k : {ratios.size() / 2, ratios.size() - 1})
            ASSERT_EQ(pairwiseRatio(before, after, k), ratios[k]) << c.name << ", k " << k;
        EXPECT_TRUE(std::isnan(pairwiseRatio(before, after, ratios.size()))) << c.name << ": one past the last";
    }
    // Ratios with a zero or a negative value have no order to select in.
    EXPECT_TRUE(std::isnan(pairwiseRatio(sorted({0, 2}), sorted({1, 3}), 1)));
    // Here k = 1 is a valid rank among four ratios, so the not-a-number can only come from the
    // value that is not positive.
    EXPECT_TRUE(std::isnan(pairwiseRatio(sorted({1, 2}), sorted({-1, 3}), 1)));
}

// The Hodges-Lehmann change.

struct ChangeCase {
    std::string name;
    std::vector<double> before;
    std::vector<double> after;
    double alpha;
    // Given as ratio, low, high. A case may have a ratio and no interval, with both ends
    // not-a-number.
    ChangeEstimate expected;
};

::testing::AssertionResult sameNumber(double got, double expected) {
    // Exact equality, except that two NaNs count as the same; EXPECT_EQ would fail on them.
    if ((std::isnan(got) && std::isnan(expected)) || got == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " where " << expected << " is right";
}

// The change is the median of all ratios after/before. Between two middle ratios the geometric
// mean is taken, so 1 and 4 give 2 and not 2.5. The ends of the interval are ratios too, counted
// in from both ends of the sorted list as far as the distribution of U allows at alpha. A smaller
// alpha moves them outwards until no ratio is left and the ends are missing, as in the two cases
// of three against three.
TEST(HodgesLehmannChange, MatchesCasesWorkedByHand) {
    constexpr double none = notANumber;
    const std::vector<ChangeCase> cases = {
        // 2 / C(2, 1) = 1: no interval at any alpha below 1.
        {"one against one", {100}, {50}, 0.05, {0.5, none, none}},
        // The geometric mean of the two ratios 1 and 4.
        {"two ratios", {1}, {1, 4}, 0.05, {2, none, none}},
        // Ratios 1/8 1/4 3/8 1/2 5/8 3/4 5/4 3/2 5/2. 2 P(U <= 0) = 2/20 is
        // within 0.1, 2 P(U <= 1) = 4/20 is not: the first and the last.
        {"three against three", {2, 4, 8}, {1, 3, 5}, 0.1, {0.625, 0.125, 2.5}},
        {"three against three, below the smallest p", {2, 4, 8}, {1, 3, 5}, 0.05, {0.625, none, none}},
        // Ties: normal, and every ratio is the same.
        {"both constant, apart", std::vector<double>(8, 100), std::vector<double>(8, 90), 0.05, {0.9, 0.9, 0.9}},
        // No spread: no U is unlikely, no interval.
        {"every value the same", std::vector<double>(5, 7), std::vector<double>(6, 7), 0.05, {1, none, none}},
        // Not positive, or nothing: no logarithm, no change.
        {"a zero before", {0, 5, 6}, {4, 5, 6}, 0.05, {none, none, none}},
        {"a negative after", {4, 5, 6}, {-1, 5, 6}, 0.05, {none, none, none}},
        {"an infinite value", {4, 5, std::numeric_limits<double>::infinity()}, {4, 5}, 0.05, {none, none, none}},
        {"nothing before", {}, {4, 5}, 0.05, {none, none, none}},
        {"nothing after", {4, 5}, {}, 0.05, {none, none, none}},
    };
    for (const ChangeCase& c : cases) {
        const ChangeEstimate got = hodgesLehmannChange(sorted(c.before), sorted(c.after), c.alpha);
        EXPECT_TRUE(sameNumber(got.ratio, c.expected.ratio)) << c.name << ": ratio";
        EXPECT_TRUE(sameNumber(got.low, c.expected.low)) << c.name << ": low end";
        EXPECT_TRUE(sameNumber(got.high, c.expected.high)) << c.name << ": high end";
    }
}

TEST(HodgesLehmannChange, OfFiveRunsThreefoldFasterExcludesNoChangeWhereNoVerdictCanReachAlpha) {
    // The lowest before value, 44079, lies far above the highest after value, 15497, so U is at
    // its extreme of 25 and p at the smallest that five runs each can give.
    const SortedValues before = sorted({44624, 44079, 44724, 45195, 45246});
    const SortedValues after = sorted({14839, 15153, 14802, 14982, 15497});
    const ChangeEstimate change = hodgesLehmannChange(before, after, 0.05);
    EXPECT_NEAR(change.ratio, 1.0 / 3, 0.01);
    EXPECT_LT(change.high, 1) << "the interval at 0.05 per test lies below no change";
    const RankTest rank = mannWhitney(before, after);
    EXPECT_EQ(rank.p, smallestAttainableP(5, 5));
    // Seven equal p-values of 2/252 are the best a family of seven such tests can do, and Holm
    // makes them 7 x 0.0079 = 0.056. The interval, taken for one test alone, excludes 1 all the
    // same: the two may disagree, and six runs each are needed to settle it.
    const std::vector<double> seven(7, rank.p);
    EXPECT_GE(adjustedP(seven, Adjustment::holm).front(), 0.05) << "Holm over seven tests";
    EXPECT_EQ(runsEachReaching(0.05, 7, Adjustment::holm), 6U);
}

TEST(HodgesLehmannChange, FollowsThePairsWhereTheMediansPointTheOtherWay) {
    // Two modes: most after values are lower than most before values, but
    // the after median falls in the upper mode.
    std::vector<double> before;
    std::vector<double> after;
    for (int i = 0; i < 40; ++i)
        before.push_back(1000 + i);
    for (int i = 0; i < 23; ++i)
        before.push_back(3000 + i);
    for (int i = 0; i < 29; ++i)
        after.push_back(900 + i);
    for (int i = 0; i < 34; ++i)
        after.push_back(2800 + i);
    const SortedValues b = sorted(before);
    const SortedValues a = sorted(after);
    // With 63 values a side the median is the 32nd. Before, that is 1031, in the lower mode of 40;
    // after, with only 29 values in the lower mode, it is 2802.
    ASSERT_GT(median(a), 2 * median(b)) << "the medians say slower";
    const RankTest rank = mannWhitney(b, a);
    // The 29 low after values are under all 63 before values, and the 34 high ones under the 23
    // before values from 3000 up: 1827 + 782 = 2609 of 3969 pairs, more than half, so the pairs
    // say faster.
    EXPECT_EQ(rank.u, 29 * 63 + 34 * 23) << "the pairs with the after value lower";
    EXPECT_LT(rank.p, 0.05);
    const ChangeEstimate change = hodgesLehmannChange(b, a, 0.05);
    EXPECT_LT(change.ratio, 1);
    // Not only the estimate but the whole interval has to lie below 1, in line with the p-value
    // under 0.05.
    EXPECT_LT(change.high, 1);
}

TEST(HodgesLehmannChange, InvertsWhenTheSidesSwapAndScalesWithTheValues) {
    std::mt19937_64 random(31);
    // Small sizes without an interval, sizes within the exact distribution and one beyond fifty.
    // The after side gets n % 3 values more, so the sides are equal in some rounds and not in
    // others.
    for (std::size_t n : {1, 2, 5, 6, 17, 40, 61}) {
        for (bool whole : {false, true}) {
            const SortedValues before = sorted(timings(random, n, 5000, 0.1, whole));
            const SortedValues after = sorted(timings(random, n + n % 3, 4500, 0.1, whole));
            const std::string what = "n " + std::to_string(n) + (whole ? ", whole cycles" : "");
            const ChangeEstimate forth = hodgesLehmannChange(before, after, 0.05);
            const ChangeEstimate back = hodgesLehmannChange(after, before, 0.05);
            EXPECT_NEAR(forth.ratio * back.ratio, 1, 1e-15) << what;
            // Swapping the sides turns each ratio over, so the low end of one direction is the
            // reciprocal of the other's high end. Where one direction has no interval the other
            // must have none either, and the products would be not-a-number.
            if (std::isnan(forth.low)) {
                EXPECT_TRUE(std::isnan(back.high)) << what;
            } else {
                EXPECT_NEAR(forth.low * back.high, 1, 1e-15) << what;
                EXPECT_NEAR(forth.high * back.low, 1, 1e-15) << what;
            }
            // Four times the after values, exactly four times the change
            // (and twice each square root of the geometric mean).
            std::vector<double> scaled(after.values().begin(), after.values().end());
            // A power of two only moves the exponent, so no ratio picks up new rounding and the
            // results can be compared exactly. Order and ties stay as they were, which keeps the
            // same ratios selected.
            for (double& value : scaled)
                value *= 4;
            const ChangeEstimate fourfold = hodgesLehmannChange(before, sorted(scaled), 0.05);
            EXPECT_EQ(fourfold.ratio, 4 * forth.ratio) << what;
            EXPECT_TRUE(sameNumber(fourfold.low, 4 * forth.low)) << what;
            EXPECT_TRUE(sameNumber(fourfold.high, 4 * forth.high)) << what;
        }
    }
}

struct SimulationCase {
    std::string name;
    std::size_t nBefore;
    std::size_t nAfter;
    double alpha;
    double change;    // after / before in distribution
    bool whole;       // whole cycles, with ties
    bool bimodal;
    // U takes whole steps, so the true coverage lies above 1 - alpha. For five each, U <= 2 has 1
    // + 1 + 2 = 4 of 252 orders and 1 - 8/252 = 0.968; U <= 3 would miss with 14/252 = 0.056, more
    // than 0.05.
    double coverage;  // 1 - 2 P(U <= C) from SciPy's distribution of U; 1 - alpha where normal
};

// Draws that a shift of the logarithms turns into each other: the after
// values are `change` times a draw of the before values' distribution.
std::vector<double> draw(std::mt19937_64& random, std::size_t n, const SimulationCase& c, double change) {
    // Drawn unrounded even for whole cycles, because rounding has to come last, after the factors
    // below.
    std::vector<double> values = timings(random, n, 800, c.whole ? 0.03 : 0.25, false);
    std::bernoulli_distribution upper(0.4);
    for (double& value : values) {
        // The coin is tossed only for bimodal cases; the others take nothing from the generator
        // here. Four in ten values on average move to a second mode three times as high.
        if (c.bimodal && upper(random))
            value *= 3;
        value *= change;
        if (c.whole)
            value = std::round(value);
    }
    return values;
}

// The interval is judged in two ways: over many samples it must hold the true change as often as
// it promises, and in each single sample it must agree with mannWhitney on the same data.
TEST(HodgesLehmannChange, CoversAtItsLevelAndNeverPointsAgainstTheRankTest) {
    const std::vector<SimulationCase> cases = {
        {"five each, threefold", 5, 5, 0.05, 1.0 / 3, false, false, 0.9682539682539683},
        {"eight against twelve", 8, 12, 0.05, 0.8, false, false, 0.9526553941414623},
        {"twenty each at 0.01", 20, 20, 0.01, 1.1, false, false, 0.990516392808795},
        {"thirty against twenty-five at 0.1", 30, 25, 0.1, 1, false, false, 0.9003828569631481},
        {"bimodal, 63 each", 63, 63, 0.05, 0.9, false, true, 0.95},
        // Whole cycles (ties) with no change, so that rounding keeps the
        // two distributions the same.
        {"whole cycles, 60 each", 60, 60, 0.05, 1, true, false, 0.95},
        {"whole cycles, 9 against 7", 9, 7, 0.05, 1, true, false, 0.95},
    };
    constexpr int runs = 2000;
    std::mt19937_64 random(2030);
    for (const SimulationCase& c : cases) {
        int covered = 0;
        for (int run = 0; run < runs; ++run) {
            // Both sides come from one distribution, the after side multiplied by c.change, which
            // makes that factor the true value the interval is meant to hold.
            const SortedValues before = sorted(draw(random, c.nBefore, c, 1));
            const SortedValues after = sorted(draw(random, c.nAfter, c, c.change));
            const ChangeEstimate change = hodgesLehmannChange(before, after, c.alpha);
            // The sizes in the table are large enough for an interval at their alpha, so a missing
            // one is an error and not a miss.
            ASSERT_FALSE(std::isnan(change.low)) << c.name << ": no interval in run " << run;
            // Adds 1 when the interval holds the true change; the ends belong to it.
            covered += change.low <= c.change && c.change <= change.high;
            // The direction: u counts the pairs in which the after value is lower.
            const RankTest rank = mannWhitney(before, after);
            // With no difference U is half the number of pairs on average. Above it the after
            // value is lower more often and the median ratio can't exceed 1; below it the reverse
            // holds. A ratio of exactly 1 is allowed both ways, and at exactly half nothing is
            // asked.
            const double half = static_cast<double>(c.nBefore * c.nAfter) / 2;
            if (rank.u > half) {
                ASSERT_LE(change.ratio, 1) << c.name << ", run " << run << ": u " << rank.u << " says faster";
            } else if (rank.u < half) {
                ASSERT_GE(change.ratio, 1) << c.name << ", run " << run << ": u " << rank.u << " says slower";
            }
            // Without ties, the interval leaves out no change exactly where the
            // rank test's p is within alpha.
            if (!c.whole) {
                // The interval holds the changes the rank test would not reject, so 1 lies outside
                // it just when p is within alpha. If the two functions chose between the exact and
                // the normal way differently, or treated the border differently, this equivalence
                // would break. With ties it is not asked for.
                ASSERT_EQ(rank.p <= c.alpha, change.high < 1 || change.low > 1)
                    << c.name << ", run " << run << ": p " << rank.p << ", interval " << change.low << " to "
                    << change.high;
            }
        }
        const double coverage = static_cast<double>(covered) / runs;
        // The standard error of a share counted over the runs: sqrt(0.95 x 0.05 / 2000) is about
        // 0.0049. Four of them, about 0.02, leave chance little room, and the fixed seed repeats
        // the same draws from run to run.
        const double error = std::sqrt(c.coverage * (1 - c.coverage) / runs);
        EXPECT_NEAR(coverage, c.coverage, 4 * error)
            << c.name << ": the interval held the change in " << covered << " of " << runs << " runs";
    }
}

// The check against SciPy.

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    // An empty field between two tabs is kept, which lets an empty sample keep its place in the
    // line. An empty field after the last tab is not, and an empty line gives no fields at all.
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

// strtod also reads the words nan and inf, which the reference may hold. Text that is no number
// gives 0 without an error.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Whatever is neither holm nor fdr counts as no adjustment, a misspelt name included.
Adjustment adjustment(const std::string& text) {
    return text == "holm" ? Adjustment::holm : text == "fdr" ? Adjustment::fdr : Adjustment::none;
}

// Splits at blanks of any length, so an empty field gives an empty list and, through numbers, an
// empty sample.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        found.push_back(word);
    return found;
}

std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    for (const std::string& word : words(text))
        values.push_back(number(word));
    return values;
}

// Within 1e-9 of the reference, relative; not-a-number and infinities
// only where the reference has them.
::testing::AssertionResult closeTo(double got, const std::string& expectedText) {
    // The tolerance scales with the expected value, so an expected 0 accepts nothing but 0. Two
    // NaNs agree, though all the comparisons with them are false. The text is kept for the
    // message, which shows the digits as the reference wrote them.
    const double expected = number(expectedText);
    if ((std::isnan(expected) && std::isnan(got)) || got == expected ||
        std::fabs(got - expected) <= 1e-9 * std::fabs(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " where SciPy has " << expectedText;
}

// SciPy's interval: its ends, and its coverage as text.
struct ReferenceInterval {
    double low;
    double high;
    // Kept unread because closeTo takes the reference as text; the ends are already numbers, as
    // they are compared exactly.
    std::string coverage;
};

void expectInterval(const std::optional<MedianInterval>& got, const std::optional<ReferenceInterval>& expected,
                    const std::string& what) {
    // Both sides may lack an interval, and agreeing on that is part of the check. Only the last
    // branch reads through the two optionals, when both are filled.
    if (!expected) {
        EXPECT_FALSE(got) << what << ": an interval where SciPy has none";
    } else if (!got) {
        ADD_FAILURE() << what << ": no interval where SciPy has one";
    } else {
        // The ends are values of the sample itself, not results of arithmetic, so they must match
        // exactly; the coverage is computed and gets the tolerance.
        EXPECT_EQ(got->low, expected->low) << what << ": low end";
        EXPECT_EQ(got->high, expected->high) << what << ": high end";
        EXPECT_TRUE(closeTo(got->coverage, expected->coverage)) << what << ": coverage";
    }
}

TEST(Statistics, AgreeWithSciPy) {
    // A macro set by the build. Without an interpreter the comparison is skipped rather than
    // failed, and the cases worked by hand still run.
    const std::string python = SCIPY_PYTHON;
    if (python.empty())
        GTEST_SKIP() << "no python3 with SciPy (Debian: python3-scipy) was found when the build was configured";
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    const ToolRun run = runTool(python, {STATISTICS_REFERENCE}, onThisMachine);
    // The script's way to say that it can't run here; its error output becomes the reason for the
    // skip. Any other status but 0 is a failure.
    if (run.exitStatus == 77)
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    std::istringstream lines(run.out);
    std::string name;
    // State carried from line to line: a "sample" line sets the name and both sides, and the lines
    // after it are checked against them until the next one. The order of the reference's lines
    // therefore matters.
    SortedValues before = sorted({});
    SortedValues after = sorted({});
    std::size_t seen = 0;
    std::size_t samples = 0;
    bool ended = false;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = fields(line);
        // Stops at a blank line, which has no kind to look at, and at anything that follows the
        // end line.
        ASSERT_FALSE(f.empty() || ended) << "line " << seen + 1 << ": " << line;
        const std::string& kind = f[0];
        // Lines about one side name it in their second field. For the other kinds that field means
        // something else, `side` falls back to the before values, and their branches don't use it.
        const SortedValues& side = f.size() > 1 && f[1] == "after" ? after : before;
        const std::string what = name + ", " + (f.size() > 1 ? f[1] : "");
        // Each branch tests the number of fields along with the kind, so the indexing inside stays
        // within the line. A known kind with the wrong number of fields falls through to the last
        // branch and fails.
        if (kind == "sample" && f.size() == 4) {
            name = f[1];
            before = sorted(numbers(f[2]));
            after = sorted(numbers(f[3]));
            ++samples;
        } else if (kind == "median" && f.size() == 3) {
            EXPECT_TRUE(closeTo(median(side), f[2])) << what;
        } else if (kind == "mean" && f.size() == 3) {
            EXPECT_TRUE(closeTo(mean(side.values()), f[2])) << what;
        } else if (kind == "sd" && f.size() == 3) {
            EXPECT_TRUE(closeTo(sampleStandardDeviation(side.values()), f[2])) << what;
        } else if (kind == "interval" && (f.size() == 4 || f.size() == 6)) {
            // The word none stands in place of the low end, and such a line has four fields
            // instead of six.
            if (f[3] == "none")
                expectInterval(medianInterval(side, number(f[2])), std::nullopt, what);
            else
                expectInterval(medianInterval(side, number(f[2])), {{number(f[3]), number(f[4]), f[5]}}, what);
        } else if (kind == "mannwhitney" && f.size() == 4) {
            // The values come out of order, as a job output gives them.
            std::vector<double> shuffledBefore(before.values().rbegin(), before.values().rend());
            // Backwards and then turned by a third: nine values 1 to 9 arrive as 6 5 4 3 2 1 9 8
            // 7. The result must be the same as for sorted input.
            std::rotate(shuffledBefore.begin(), shuffledBefore.begin() + shuffledBefore.size() / 3,
                        shuffledBefore.end());
            const RankTest got = mannWhitney(sorted(shuffledBefore), after);
            EXPECT_EQ(got.u, number(f[1])) << name << ": U";
            EXPECT_TRUE(closeTo(got.p, f[2])) << name << ": p";
            EXPECT_EQ(got.exact, f[3] == "exact") << name;
        } else if (kind == "welch" && f.size() == 4) {
            const WelchTest got = welch(before.values(), after.values());
            EXPECT_TRUE(closeTo(got.t, f[1])) << name << ": t";
            EXPECT_TRUE(closeTo(got.df, f[2])) << name << ": degrees of freedom";
            EXPECT_TRUE(closeTo(got.p, f[3])) << name << ": p";
        } else if (kind == "change" && f.size() == 5) {
            const ChangeEstimate got = hodgesLehmannChange(before, after, number(f[1]));
            const std::string at = name + ", alpha " + f[1];
            EXPECT_TRUE(closeTo(got.ratio, f[2])) << at << ": change";
            // The ends are compared without a tolerance, so the reference has to write them with
            // enough digits to read back as the same double. The ratio may come from a square root
            // and goes through closeTo.
            EXPECT_TRUE(sameNumber(got.low, number(f[3]))) << at << ": low end";
            EXPECT_TRUE(sameNumber(got.high, number(f[4]))) << at << ": high end";
        } else if (kind == "smallestp" && f.size() == 4) {
            EXPECT_TRUE(closeTo(smallestAttainableP(static_cast<std::size_t>(number(f[1])),
                                                    static_cast<std::size_t>(number(f[2]))),
                                f[3]))
                << f[1] << " against " << f[2];
        } else if (kind == "runs" && f.size() == 5) {
            EXPECT_EQ(runsEachReaching(number(f[1]), static_cast<std::size_t>(number(f[2])), adjustment(f[3])),
                      static_cast<std::size_t>(number(f[4])))
                << "alpha " << f[1] << " over " << f[2] << " tests, " << f[3];
        } else if (kind == "adjust" && f.size() == 4) {
            const std::vector<double> got = adjustedP(numbers(f[2]), adjustment(f[1]));
            const std::vector<std::string> expected = words(f[3]);
            // Checked first, since the loop reads both lists by the length of the result.
            ASSERT_EQ(got.size(), expected.size()) << f[1] << " of " << f[2];
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_TRUE(closeTo(got[i], expected[i])) << f[1] << " of " << f[2] << ": entry " << i;
        } else if (kind == "coverage" && f.size() == 5) {
            const auto n = static_cast<std::size_t>(number(f[1]));
            std::vector<double> ranks(n);
            for (std::size_t i = 0; i < n; ++i)
                ranks[i] = static_cast<double>(i + 1);
            const std::string at = "n " + f[1] + ", alpha " + f[2];
            const double j = number(f[3]);  // the ranks are the values
            // A j of 0 marks a size and level without an interval, as in the table of cases worked
            // by hand. Otherwise the partner of j is n + 1 - j, which for ranks 1 to n is also the
            // value at the high end.
            if (j == 0)
                expectInterval(medianInterval(sorted(ranks), number(f[2])), std::nullopt, at);
            else
                expectInterval(medianInterval(sorted(ranks), number(f[2])), {{j, static_cast<double>(n + 1) - j, f[4]}}, at);
        } else if (kind == "smallest" && f.size() == 3) {
            EXPECT_EQ(smallestIntervalCount(number(f[1])), static_cast<std::size_t>(number(f[2])))
                << "alpha " << f[1];
        } else if (kind == "betainc" && f.size() == 5) {
            EXPECT_TRUE(closeTo(regularizedIncompleteBeta(number(f[1]), number(f[2]), number(f[3])), f[4]))
                << "I_" << f[3] << "(" << f[1] << ", " << f[2] << ")";
        } else if (kind == "end" && f.size() == 2) {
            // `seen` does not count the end line yet, as it goes up at the foot of the loop, so
            // the script has to report the number of lines written before this one.
            EXPECT_EQ(std::to_string(seen), f[1]) << "lines read before the end line";
            ended = true;
        } else {
            // Reported and passed over, so that one strange line doesn't hide the results of those
            // after it.
            ADD_FAILURE() << "line " << seen + 1 << " of the reference is not understood: " << line;
        }
        ++seen;
    }
    // Output cut off between two lines would otherwise pass with only part of the comparisons
    // made.
    EXPECT_TRUE(ended) << "the reference ended early, after " << seen << " lines";
    // A floor on the samples keeps the comparison from passing because the reference has shrunk to
    // little or nothing.
    EXPECT_GE(samples, 75U) << "samples compared";
}

}  // namespace
