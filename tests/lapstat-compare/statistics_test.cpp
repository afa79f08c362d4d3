// The statistics of a before/after comparison: cases worked by hand (the
// smallest samples, ties, zero variance, one side constant, Holm's steps),
// then every median, interval and p-value against what SciPy makes of a
// table of samples (statistics_reference.py).

#include "statistics.h"

#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

SortedValues sorted(const std::vector<double>& values) {
    return SortedValues(values);
}

TEST(SortedValues, AreAnAscendingCopy) {
    const std::vector<double> values = {3, 1, 2, 1};
    const SortedValues copy(values);
    EXPECT_EQ(std::vector<double>(copy.values().begin(), copy.values().end()),
              (std::vector<double>{1, 1, 2, 3}));
    EXPECT_EQ(values, (std::vector<double>{3, 1, 2, 1})) << "the values keep their order";
}

TEST(Median, IsTheMiddleValueOrHalfwayBetweenTheTwo) {
    EXPECT_EQ(median(sorted({15836})), 15836);
    EXPECT_EQ(median(sorted({1, 2, 10})), 2);
    EXPECT_EQ(median(sorted({1, 2, 3, 10})), 2.5);
    EXPECT_EQ(median(sorted({4, 4, 4, 5})), 4);
    // Halfway between two values near the largest double, without overflow.
    const double big = std::numeric_limits<double>::max();
    EXPECT_EQ(median(sorted({big / 2, big})), big * 0.75);
}

struct IntervalCase {
    std::size_t n;
    double alpha;
    std::size_t j;  // the pair (j, n + 1 - j); 0 for none
    double coverage;
};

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
        for (std::size_t i = 1; i <= c.n; ++i)
            values.push_back(static_cast<double>(i) * 10);
        const std::optional<MedianInterval> found = medianInterval(sorted(values), c.alpha);
        const std::string what = "n " + std::to_string(c.n) + ", alpha " + std::to_string(c.alpha);
        if (c.j == 0) {
            EXPECT_FALSE(found) << what;
            continue;
        }
        ASSERT_TRUE(found) << what;
        EXPECT_EQ(found->low, static_cast<double>(c.j) * 10) << what;
        EXPECT_EQ(found->high, static_cast<double>(c.n + 1 - c.j) * 10) << what;
        EXPECT_EQ(found->coverage, c.coverage) << what;
    }
}

TEST(MedianInterval, TakesOrderStatisticsWhateverTheTies) {
    const std::optional<MedianInterval> found =
        medianInterval(sorted({9, 5, 7, 5, 9, 5, 9, 7, 5, 9}), 0.05);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->low, 5);
    EXPECT_EQ(found->high, 9);
}

TEST(MedianInterval, SmallestCountIsWhereTheFirstIntervalAppears) {
    const std::vector<std::pair<double, std::size_t>> cases = {
        {0.05, 6}, {0.01, 8}, {0.1, 5}, {0.0625, 5}, {0.2, 4}, {0.5, 2}, {1.0, 1}, {1e-6, 21},
    };
    for (auto [alpha, n] : cases) {
        EXPECT_EQ(smallestIntervalCount(alpha), n) << "alpha " << alpha;
        const std::vector<double> below(n - 1, 1.0);
        const std::vector<double> enough(n, 1.0);
        EXPECT_FALSE(medianInterval(sorted(below), alpha)) << "alpha " << alpha << ", n " << n - 1;
        EXPECT_TRUE(medianInterval(sorted(enough), alpha)) << "alpha " << alpha << ", n " << n;
    }
    for (double never : {0.0, -0.5, notANumber})
        EXPECT_EQ(smallestIntervalCount(never), std::numeric_limits<std::size_t>::max()) << never;
}

TEST(MedianInterval, ReachesLargeSamplesWithoutUnderflow) {
    // 2 / 2^3000 is below the smallest double; the walk still finds the pair
    // near n/2 - 1.96 sqrt(n) / 2.
    std::vector<double> values(3000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i + 1);
    const std::optional<MedianInterval> found = medianInterval(sorted(values), 0.05);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->low, 1500 - 1.96 * std::sqrt(3000.0) / 2, 2);
    EXPECT_EQ(found->high, 3001 - found->low);
    EXPECT_GE(found->coverage, 0.95);
    EXPECT_LT(found->coverage, 0.96);
}

TEST(MeanAndDeviation, UseNMinusOne) {
    const std::vector<double> values = {2, 4, 4, 4, 5, 5, 7, 9};
    EXPECT_EQ(mean(values), 5);
    EXPECT_EQ(sampleStandardDeviation(values), std::sqrt(32.0 / 7));
    EXPECT_EQ(sampleStandardDeviation(std::vector<double>{3, 3, 3}), 0);
    EXPECT_TRUE(std::isnan(sampleStandardDeviation(std::vector<double>{3})));
    EXPECT_TRUE(std::isnan(sampleStandardDeviation(std::vector<double>{})));
    EXPECT_TRUE(std::isnan(mean(std::vector<double>{})));
}

struct RankCase {
    std::string name;
    std::vector<double> before;
    std::vector<double> after;
    RankTest expected;
};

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
        EXPECT_EQ(got.u, c.expected.u) << c.name;
        EXPECT_EQ(got.exact, c.expected.exact) << c.name;
        EXPECT_DOUBLE_EQ(got.p, c.expected.p) << c.name;
    }
}

TEST(MannWhitney, IsExactUpToFiftyEachWithoutTies) {
    std::vector<double> fifty;
    std::vector<double> fiftyOne;
    for (int i = 0; i < 51; ++i)
        (i < 50 ? fifty : fiftyOne).push_back(2.0 * i);
    fiftyOne.insert(fiftyOne.end(), fifty.begin(), fifty.end());
    std::vector<double> shifted;
    for (double v : fifty)
        shifted.push_back(v + 1);
    EXPECT_TRUE(mannWhitney(sorted(fifty), sorted(shifted)).exact);
    EXPECT_FALSE(mannWhitney(sorted(fiftyOne), sorted(shifted)).exact);
    EXPECT_FALSE(mannWhitney(sorted(shifted), sorted(fiftyOne)).exact);
    // The smallest tail: one order in C(100, 50).
    std::vector<double> above;
    for (double v : fifty)
        above.push_back(v + 1000);
    const RankTest apart = mannWhitney(sorted(above), sorted(fifty));
    EXPECT_EQ(apart.u, 2500);
    EXPECT_NEAR(apart.p / (2 / 1.0089134454556419e29), 1, 1e-12) << apart.p;
}

TEST(MannWhitney, HasNoPValueForAnEmptySide) {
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
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        {{5, 5, 5}, {3, 3}},  // both constant, apart: no infinite t
        {{5, 5}, {5, 5, 5}},
        {{1}, {2, 3, 4}},
        {{2, 3, 4}, {1}},
        {{}, {2, 3}},
    };
    for (const auto& [before, after] : cases) {
        const WelchTest got = welch(before, after);
        EXPECT_TRUE(std::isnan(got.t) && std::isnan(got.df) && std::isnan(got.p))
            << before.size() << " against " << after.size() << ": t " << got.t << ", p " << got.p;
    }
}

TEST(IncompleteBeta, MatchesClosedForms) {
    for (double x : {0.0, 1e-9, 0.25, 0.5, 0.7, 0.999, 1.0}) {
        EXPECT_NEAR(regularizedIncompleteBeta(1, 1, x), x, 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(3, 1, x), x * x * x, 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(1, 4, x), 1 - std::pow(1 - x, 4), 1e-14) << x;
        EXPECT_NEAR(regularizedIncompleteBeta(2.5, 7, x), 1 - regularizedIncompleteBeta(7, 2.5, 1 - x), 1e-14)
            << x;
    }
    // The logarithms of the gamma function, about 100 here, leave their
    // rounding in the result.
    EXPECT_NEAR(regularizedIncompleteBeta(40, 40, 0.5), 0.5, 1e-12);
    EXPECT_TRUE(std::isnan(regularizedIncompleteBeta(0, 1, 0.5)));
    EXPECT_TRUE(std::isnan(regularizedIncompleteBeta(1, 1, 1.5)));
}

struct HolmCase {
    std::vector<double> p;
    std::vector<double> adjusted;
};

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
        ASSERT_EQ(got.size(), c.adjusted.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (std::isnan(c.adjusted[i]))
                EXPECT_TRUE(std::isnan(got[i])) << "entry " << i << " of " << c.p.size();
            else
                EXPECT_EQ(got[i], c.adjusted[i]) << "entry " << i << " of " << c.p.size();
        }
    }
}

// The check against SciPy.

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, '\t');)
        parts.push_back(part);
    return parts;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        values.push_back(number(word));
    return values;
}

// Within 1e-9 of the reference, relative; not-a-number and infinities
// only where the reference has them.
::testing::AssertionResult closeTo(double got, const std::string& expectedText) {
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
    std::string coverage;
};

void expectInterval(const std::optional<MedianInterval>& got, const std::optional<ReferenceInterval>& expected,
                    const std::string& what) {
    if (!expected) {
        EXPECT_FALSE(got) << what << ": an interval where SciPy has none";
    } else if (!got) {
        ADD_FAILURE() << what << ": no interval where SciPy has one";
    } else {
        EXPECT_EQ(got->low, expected->low) << what << ": low end";
        EXPECT_EQ(got->high, expected->high) << what << ": high end";
        EXPECT_TRUE(closeTo(got->coverage, expected->coverage)) << what << ": coverage";
    }
}

TEST(Statistics, AgreeWithSciPy) {
    const std::string python = SCIPY_PYTHON;
    if (python.empty())
        GTEST_SKIP() << "no python3 with SciPy (Debian: python3-scipy) was found when the build was configured";
    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    const ToolRun run = runTool(python, {STATISTICS_REFERENCE}, onThisMachine);
    if (run.exitStatus == 77)
        GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    std::istringstream lines(run.out);
    std::string name;
    SortedValues before = sorted({});
    SortedValues after = sorted({});
    std::size_t seen = 0;
    std::size_t samples = 0;
    bool ended = false;
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = fields(line);
        ASSERT_FALSE(f.empty() || ended) << "line " << seen + 1 << ": " << line;
        const std::string& kind = f[0];
        const SortedValues& side = f.size() > 1 && f[1] == "after" ? after : before;
        const std::string what = name + ", " + (f.size() > 1 ? f[1] : "");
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
            if (f[3] == "none")
                expectInterval(medianInterval(side, number(f[2])), std::nullopt, what);
            else
                expectInterval(medianInterval(side, number(f[2])), {{number(f[3]), number(f[4]), f[5]}}, what);
        } else if (kind == "mannwhitney" && f.size() == 4) {
            // The values come out of order, as a job output gives them.
            std::vector<double> shuffledBefore(before.values().rbegin(), before.values().rend());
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
        } else if (kind == "coverage" && f.size() == 5) {
            const auto n = static_cast<std::size_t>(number(f[1]));
            std::vector<double> ranks(n);
            for (std::size_t i = 0; i < n; ++i)
                ranks[i] = static_cast<double>(i + 1);
            const std::string at = "n " + f[1] + ", alpha " + f[2];
            const double j = number(f[3]);  // the ranks are the values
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
            EXPECT_EQ(std::to_string(seen), f[1]) << "lines read before the end line";
            ended = true;
        } else {
            ADD_FAILURE() << "line " << seen + 1 << " of the reference is not understood: " << line;
        }
        ++seen;
    }
    EXPECT_TRUE(ended) << "the reference ended early, after " << seen << " lines";
    EXPECT_GE(samples, 75U) << "samples compared";
}

}  // namespace
