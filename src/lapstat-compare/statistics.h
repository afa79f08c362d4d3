#pragma once
// The statistics of a before/after comparison, in plain IEEE double
// arithmetic: medians and their distribution-free intervals, the
// Mann-Whitney rank test and the change it estimates, Welch's t test, and
// the adjustments of p-values over several tests.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

// Values are finite.

// A test's values in ascending order: a sorted copy of values that stay in
// input order where they are kept, made once for the median, its interval
// and the rank test alike.
class SortedValues {
public:
    explicit SortedValues(std::span<const double> values);

    std::span<const double> values() const { return values_; }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }

private:
    std::vector<double> values_;
};

double median(const SortedValues& sorted); // n >= 1

struct MedianInterval {
    double low;
    double high;
    double coverage;
};
// Order statistics (j, n+1-j), 1-based, the largest j whose coverage
// P(j <= B <= n-j), B ~ Binomial(n, 1/2), is at least 1 - alpha; nothing
// when even j = 1 falls short (n < 6 at alpha 0.05).
std::optional<MedianInterval> medianInterval(const SortedValues& sorted, double alpha);
// The smallest n that has such an interval (6 at alpha 0.05).
std::size_t smallestIntervalCount(double alpha);

double mean(std::span<const double> values);
// With n - 1 in the denominator; NaN for fewer than 2 values. Its twin is
// lapstat's calcStddev (summary_report.h), the population deviation (n),
// about the mean of a test's running sum.
double sampleStandardDeviation(std::span<const double> values);

struct RankTest {
    double u;
    double p;
    bool exact;
};
// Two-sided Mann-Whitney U; u is the U of `before`: the pairs (b, a) with
// b > a, plus half the pairs with b == a. The exact null distribution when
// both n <= 50 and there are no ties; else the normal approximation with
// tie correction and continuity correction. p is NaN if either is empty.
RankTest mannWhitney(const SortedValues& before, const SortedValues& after);

struct WelchTest {
    double t;
    double df;
    double p;
};
// Welch's t of mean(before) minus mean(after), the Welch-Satterthwaite
// degrees of freedom, and the two-sided p from Student's t with those
// (fractional) degrees of freedom. p is NaN when either n < 2 or both
// variances are zero.
WelchTest welch(std::span<const double> before, std::span<const double> after);

// The k-th smallest, from 0, of the n_before n_after ratios a/b of an
// after value to a before value, each as the division gives it; NaN where
// k is not below their number or a value is not positive and finite. Found
// by selection, without storing them where they are many (bench/micro_benchmarks
// times it on 1,000 by 1,000 values).
double pairwiseRatio(const SortedValues& before, const SortedValues& after, std::size_t k);

// The Hodges-Lehmann estimate of the change from `before` to `after` as the
// ratio after/before: the median of the pairwise ratios, so the shift of the
// logarithms that the rank test measures; with an even number of ratios,
// the geometric mean of the two middle ones (a ratio of two values where
// they are the same). Its interval, at coverage at least 1 - alpha, is the
// pair of order statistics (C + 1, N - C) of the N ratios, C the largest
// count of pairs, below N / 2, that mannWhitney's distribution of U (exact
// or normal, as it chooses) gives a two-sided p of at most alpha; NaN ends
// where none does (1 and 1 values; every value the same).
//
// Where mannWhitney's u is above n_before n_after / 2 the ratio is at most
// 1, where it is below at least 1: a direction taken from the ratio never
// points against the rank test. Every value must be positive and finite
// (cycles): a ratio with a zero or negative value is no shift of
// logarithms, so any such value, or an empty side, gives NaN for all three.
struct ChangeEstimate {
    double ratio;  // after / before
    double low;
    double high;
};
ChangeEstimate hodgesLehmannChange(const SortedValues& before, const SortedValues& after, double alpha);

// How p-values are adjusted over the tests compared. Holm's step-down
// keeps the chance of any false verdict within alpha; Benjamini-Hochberg's
// (fdr) keeps the expected share of false verdicts among those given
// within alpha; none leaves every p as it is.
enum class Adjustment { holm, fdr, none };

// The adjusted p-values in the input's order, monotone in the p-values and
// at most 1. NaN entries are left out of the family and stay NaN.
std::vector<double> adjustedP(std::span<const double> p, Adjustment adjustment);
// Holm's adjustment by the name its first callers know.
inline std::vector<double> holmAdjusted(std::span<const double> p) { return adjustedP(p, Adjustment::holm); }

// The adjusted p of each of `tests` tests (at least one) that all have p:
// what adjustedP gives such a family, without building it (Holm multiplies
// by the family's size, the others leave p as it is).
double adjustedEqualP(double p, std::size_t tests, Adjustment adjustment);

// The smallest p mannWhitney gives for nBefore against nAfter distinct
// values (every after value above every before one): exactly
// 2 / C(nBefore + nAfter, nBefore) where it uses the exact distribution,
// else the normal approximation's.
// NaN if either is 0.
double smallestAttainableP(std::size_t nBefore, std::size_t nAfter);

// The smallest n at which n against n values can reach a verdict: the
// smallest attainable p, adjusted over `tests` tests all at that p (at
// least one), below alpha. 0 when none can up to a large bound (alpha not
// above 0).
std::size_t runsEachReaching(double alpha, std::size_t tests, Adjustment adjustment);

// I_x(a, b) for a, b > 0 and 0 <= x <= 1.
double regularizedIncompleteBeta(double a, double b, double x);
