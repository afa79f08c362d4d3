#pragma once
// The statistics of a before/after comparison, in plain IEEE double
// arithmetic: medians and their distribution-free intervals, the
// Mann-Whitney rank test, Welch's t test and Holm's adjustment.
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

// Holm's step-down adjustment; results in the input's order, monotone in
// the p-values, at most 1. NaN entries are left out of the family and stay
// NaN.
std::vector<double> holmAdjusted(std::span<const double> p);

// I_x(a, b) for a, b > 0 and 0 <= x <= 1.
double regularizedIncompleteBeta(double a, double b, double x);
