#include "statistics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <utility>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

double countOf(std::size_t n) { return static_cast<double>(n); }
double countOf(std::span<const double> values) { return countOf(values.size()); }

// fraction * 2^exponent; 0 where that is below the smallest double.
double scaled(double fraction, long long exponent) {
    return std::ldexp(fraction, static_cast<int>(std::max<long long>(exponent, INT_MIN)));
}

}  // namespace

// Medians and their intervals.

SortedValues::SortedValues(std::span<const double> values) : values_(values.begin(), values.end()) {
    std::ranges::sort(values_);
}

double median(const SortedValues& sorted) {
    const std::span<const double> values = sorted.values();
    const std::size_t half = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[half];
    // Halfway between the two middle values; never overflows.
    return std::midpoint(values[half - 1], values[half]);
}

// The interval (j, n + 1 - j) misses the median when fewer than j values
// lie below it or fewer than j above: probability 2 P(B <= j - 1) for
// B ~ Binomial(n, 1/2). The walk widens that mass term by term while it
// stays within alpha. Each term P(B = k) = C(n, k) / 2^n is kept as a
// fraction times a power of two, so that none underflows for a large n,
// and is made from the one before as C(n, k - 1) (n - k + 1) / k: for n up
// to about 50 every term and every sum is exact, and so is each
// comparison with alpha.
std::optional<MedianInterval> medianInterval(const SortedValues& sorted, double alpha) {
    const std::size_t n = sorted.size();
    double fraction = 1.0;  // P(B = j - 1) = fraction * 2^exponent
    long long exponent = -static_cast<long long>(n);
    double outside = 2.0 * scaled(fraction, exponent);
    if (n == 0 || !(outside <= alpha))
        return std::nullopt;
    std::size_t j = 1;
    while (2 * (j + 1) <= n + 1) {
        fraction = fraction * static_cast<double>(n - j + 1) / static_cast<double>(j);
        int shift = 0;
        fraction = std::frexp(fraction, &shift);
        exponent += shift;
        const double wider = outside + 2.0 * scaled(fraction, exponent);
        if (!(wider <= alpha))
            break;
        outside = wider;
        ++j;
    }
    return MedianInterval{sorted.values()[j - 1], sorted.values()[n - j], 1.0 - outside};
}

// The interval's first pair is (1, n), missing the median with probability
// 2 / 2^n, exactly as medianInterval reckons it.
std::size_t smallestIntervalCount(double alpha) {
    if (!(alpha > 0.0))
        return std::numeric_limits<std::size_t>::max();
    std::size_t n = 1;
    while (!(2.0 * scaled(1.0, -static_cast<long long>(n)) <= alpha))
        ++n;
    return n;
}

// Mean and standard deviation.

double mean(std::span<const double> values) {
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum / countOf(values);
}

double sampleStandardDeviation(std::span<const double> values) {
    if (values.size() < 2)
        return notANumber;
    const double centre = mean(values);
    double squares = 0.0;
    for (double value : values)
        squares += (value - centre) * (value - centre);
    return std::sqrt(squares / (countOf(values) - 1.0));
}

// The Mann-Whitney test.

namespace {

// P(U <= u) for u = 0 to k, for the U of m values against n when all m + n
// are distinct and every order of them is equally likely. ways[j][u]
// counts the orders of i values against j that give U = u: the largest of
// them is either one of the i, above all j (U = u - j among the rest), or
// one of the j (U = u among the rest). Only sums of counts, so the smallest
// tails keep their digits.
std::vector<double> exactLowerTails(std::size_t m, std::size_t n, std::size_t k) {
    const std::size_t width = k + 1;
    std::vector<double> ways((n + 1) * width, 0.0);
    for (std::size_t j = 0; j <= n; ++j)
        ways[j * width] = 1.0;  // i = 0: one order, U = 0
    for (std::size_t i = 1; i <= m; ++i)
        for (std::size_t j = 1; j <= n; ++j)
            // Downwards, so that ways[j][u - j] still holds the count for i - 1;
            // above U = i j there are none.
            for (std::size_t u = std::min(k, i * j) + 1; u-- > 0;)
                ways[j * width + u] = (u >= j ? ways[j * width + u - j] : 0.0) + ways[(j - 1) * width + u];
    double orders = 1.0;  // C(m + n, m)
    for (std::size_t i = 1; i <= m; ++i)
        orders = orders * static_cast<double>(n + i) / static_cast<double>(i);
    std::vector<double> tails(width);
    double below = 0.0;
    for (std::size_t u = 0; u <= k; ++u) {
        below += ways[n * width + u];
        tails[u] = below / orders;
    }
    return tails;
}

// The distribution of U that mannWhitney takes for m values against n: the
// exact one when both counts are at most 50 and there are no ties, else the
// normal one with its deviation corrected for the ties.
struct NullDistribution {
    std::size_t m;
    std::size_t n;
    bool exact;
    double sigma;  // of the normal one

    // The two-sided p of the normal one, with continuity correction, for
    // the larger of U and mn - U; 1 where every value is the same.
    double normalP(double larger) const {
        if (sigma == 0.0)
            return 1.0;
        const double pairs = countOf(m) * countOf(n);
        const double z = (larger - pairs / 2.0 - 0.5) / sigma;
        return std::min(1.0, std::erfc(z / std::sqrt(2.0)));
    }
};

// tieTerm: the sum of t^3 - t over the groups of t equal values.
NullDistribution nullDistribution(std::size_t m, std::size_t n, double tieTerm) {
    const double total = countOf(m) + countOf(n);
    const double sigma =
        std::sqrt(countOf(m) * countOf(n) / 12.0 * ((total + 1.0) - tieTerm / (total * (total - 1.0))));
    return {m, n, m <= 50 && n <= 50 && tieTerm == 0.0, sigma};
}

struct Ranks {
    double sum;      // of the before values' ranks
    double tieTerm;  // the sum of t^3 - t over groups of t equal values
};

// Through both in ascending order, a group of equal values at a time: each
// of them has the mean of the ranks the group spans.
Ranks rank(std::span<const double> b, std::span<const double> a) {
    Ranks ranks{0.0, 0.0};
    std::size_t ranked = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < b.size() || j < a.size()) {
        const bool beforeFirst = j == a.size() || (i < b.size() && b[i] < a[j]);
        const double value = beforeFirst ? b[i] : a[j];
        const std::size_t fromBefore = i;
        while (i < b.size() && b[i] == value)
            ++i;
        const std::size_t fromAfter = j;
        while (j < a.size() && a[j] == value)
            ++j;
        const auto group = static_cast<double>(i - fromBefore + j - fromAfter);
        ranks.sum += static_cast<double>(i - fromBefore) * (static_cast<double>(ranked) + (group + 1.0) / 2.0);
        ranks.tieTerm += group * group * group - group;
        ranked += i - fromBefore + j - fromAfter;
    }
    return ranks;
}

}  // namespace

RankTest mannWhitney(const SortedValues& before, const SortedValues& after) {
    if (before.empty() || after.empty())
        return {notANumber, notANumber, false};
    const Ranks ranks = rank(before.values(), after.values());
    const double m = countOf(before.values());
    const double n = countOf(after.values());
    const double u = ranks.sum - m * (m + 1.0) / 2.0;
    const double larger = std::max(u, m * n - u);
    const NullDistribution null = nullDistribution(before.size(), after.size(), ranks.tieTerm);
    if (null.exact) {
        const auto k = static_cast<std::size_t>(m * n - larger);
        return {u, std::min(1.0, 2.0 * exactLowerTails(null.m, null.n, k).back()), true};
    }
    return {u, null.normalP(larger), false};
}

double smallestAttainableP(std::size_t nBefore, std::size_t nAfter) {
    if (nBefore == 0 || nAfter == 0)
        return notANumber;
    const NullDistribution null = nullDistribution(nBefore, nAfter, 0.0);
    if (null.exact)
        return std::min(1.0, 2.0 * exactLowerTails(nBefore, nAfter, 0).front());
    return null.normalP(countOf(nBefore) * countOf(nAfter));
}

// The Hodges-Lehmann estimate.

namespace {

// Ratios of such values keep the order of the values.
bool positiveAndFinite(const SortedValues& sorted) {
    return !sorted.empty() && sorted.values().front() > 0.0 && std::isfinite(sorted.values().back());
}

// The distinct values of a sorted side, each with the count of values up to
// and with it: the ratio matrix of equal values is one cell with their
// product as its weight, and whole cycles leave few distinct values among
// many.
struct DistinctValues {
    explicit DistinctValues(std::span<const double> sorted) {
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || sorted[i] != sorted[i - 1]) {
                values.push_back(sorted[i]);
                through.push_back(0);
            }
            through.back() = i + 1;
        }
    }

    std::size_t size() const { return values.size(); }
    std::size_t countOf(std::size_t i) const { return through[i] - before(i); }
    // The values before the i-th distinct one.
    std::size_t before(std::size_t i) const { return i == 0 ? 0 : through[i - 1]; }

    std::vector<double> values;
    std::vector<std::size_t> through;
};

// The n_before n_after ratios a/b of positive values as a matrix of their
// distinct values: row i holds after[j] / before[i] for every j, ascending
// along the row and descending down a column, as both sides are sorted (a
// correctly rounded division keeps that order), each cell as many times as
// its two values' counts make. The k-th smallest is found without storing
// them: each row keeps a window of columns that may still hold it; a random
// sample of the ratios in the windows, sorted, gives two pivots that bracket
// it, and counting the ratios below each pivot, in one staircase walk over
// the rows, narrows every window to the columns between them. Each round
// keeps a few hundredths of the candidates, so a handful of rounds leave few
// enough to sort.
class PairwiseRatios {
public:
    // Only a matrix of many ratios is narrowed by samples of its distinct values.
    PairwiseRatios(std::span<const double> before, std::span<const double> after)
        : pairs_(before.size() * after.size()),
          before_(pairs_ <= directSelection ? std::span<const double>() : before),
          after_(pairs_ <= directSelection ? std::span<const double>() : after) {
        // Few ratios, as in a job of a few dozen runs or one of thousands of
        // tests of a value or two: every one, each k selected among them.
        if (pairs_ <= directSelection) {
            every_.reserve(pairs_);
            for (double b : before)
                for (double a : after)
                    every_.push_back(a / b);
        }
    }

    std::size_t size() const { return pairs_; }

    // The k-th smallest ratio, from 0. Where there are few, they are
    // reordered by the selection.
    double smallest(std::size_t k) {
        if (k >= size())
            return notANumber;
        if (!every_.empty()) {
            const auto kth = every_.begin() + static_cast<std::ptrdiff_t>(k);
            std::nth_element(every_.begin(), kth, every_.end());
            return *kth;
        }
        const std::size_t rows = before_.size();
        std::vector<Window> windows(rows, Window{0, after_.size()});
        std::vector<std::size_t> below(rows);
        std::vector<std::size_t> notAbove(rows);
        // Fixed, so that a run takes the same time on the same values; the
        // draws decide only how soon the selection ends, never its result.
        std::mt19937_64 random(1);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
        for (;;) {
            std::size_t passed = 0;  // ratios left of the windows
            std::size_t candidates = 0;
            std::size_t cells = 0;
            for (std::size_t i = 0; i < rows; ++i) {
                passed += pairsBefore(i, windows[i].lower);
                candidates += pairsIn(i, windows[i]);
                cells += windows[i].upper - windows[i].lower;
            }
            if (cells <= directSelection)
                return kthOf(sortedCells(windows), k - passed);
            const auto [low, high] = pivots(windows, cells, candidates, k - passed, random);
            const std::size_t belowLow = countRows(low, false, below);
            const std::size_t notAboveHigh = countRows(high, true, notAbove);
            if (k < belowLow) {
                for (std::size_t i = 0; i < rows; ++i)
                    windows[i].upper = std::min(windows[i].upper, below[i]);
            } else if (k >= notAboveHigh) {
                for (std::size_t i = 0; i < rows; ++i)
                    windows[i].lower = std::max(windows[i].lower, notAbove[i]);
            } else {
                if (low == high)  // every ratio from below low to high is the one
                    return low;
                for (std::size_t i = 0; i < rows; ++i)
                    windows[i] = {std::max(windows[i].lower, below[i]),
                                  std::min(windows[i].upper, notAbove[i])};
            }
        }
    }

private:
    // The columns of a row that may still hold the k-th ratio: those before
    // `lower` hold ratios ranked before it, those from `upper` on ratios
    // ranked after it.
    struct Window {
        std::size_t lower;
        std::size_t upper;
    };

    // The ratios drawn each round: as many as a walk over the rows and
    // columns takes steps, at most one cell in eight, within these bounds;
    // the larger the sample, the fewer candidates it leaves, but the longer
    // it takes to sort.
    static constexpr std::size_t smallestSample = 1024;
    static constexpr std::size_t largestSample = 16384;
    // The cells left few enough to sort.
    static constexpr std::size_t directSelection = 8192;

    double ratio(std::size_t i, std::size_t j) const {
        return after_.values[j] / before_.values[i];
    }

    // The ratios of row i in the columns before j, and in its window.
    std::size_t pairsBefore(std::size_t i, std::size_t j) const {
        return before_.countOf(i) * after_.before(j);
    }
    std::size_t pairsIn(std::size_t i, Window window) const {
        return pairsBefore(i, window.upper) - pairsBefore(i, window.lower);
    }

    // The sample's ratios at positions on either side of where the k-th of
    // the candidates (`rank` of them ranked before it) is expected, four
    // times the widest spread of that position (half the square root of the
    // sample's size) from it: they miss it in fewer than one round in ten
    // thousand. Ratios are drawn by their positions among the candidates,
    // row by row, and found in the order of those, in one walk down the rows.
    std::pair<double, double> pivots(const std::vector<Window>& windows, std::size_t cells,
                                     std::size_t candidates, std::size_t rank,
                                     std::mt19937_64& random) const {
        const std::size_t steps = before_.size() + after_.size();
        const std::size_t sampleSize = std::clamp(std::min(steps, cells / 8), smallestSample, largestSample);
        const auto distance = static_cast<std::size_t>(2.0 * std::sqrt(countOf(sampleSize)));
        std::vector<std::size_t> positions(sampleSize);
        std::uniform_int_distribution<std::size_t> draw(0, candidates - 1);
        for (std::size_t& position : positions)
            position = draw(random);
        std::ranges::sort(positions);
        std::vector<double> sample;
        sample.reserve(sampleSize);
        std::size_t row = 0;
        std::size_t rowStart = 0;  // the candidates before the row's
        for (std::size_t position : positions) {
            for (; position >= rowStart + pairsIn(row, windows[row]); ++row)
                rowStart += pairsIn(row, windows[row]);
            // Each column holds its after values' count of the row's ratios.
            const std::size_t afterValues =
                after_.before(windows[row].lower) + (position - rowStart) / before_.countOf(row);
            const auto column = std::upper_bound(
                after_.through.begin() + static_cast<std::ptrdiff_t>(windows[row].lower),
                after_.through.begin() + static_cast<std::ptrdiff_t>(windows[row].upper),
                afterValues);
            sample.push_back(ratio(row, static_cast<std::size_t>(column - after_.through.begin())));
        }
        std::ranges::sort(sample);
        const auto expected =
            static_cast<std::size_t>(countOf(rank) / countOf(candidates) * countOf(sampleSize));
        const std::size_t low = expected > distance ? expected - distance : 0;
        const std::size_t high = std::min(expected + distance, sampleSize - 1);
        return {sample[low], sample[high]};
    }

    // The cells in the windows by their ratios, each with the count of
    // ratios up to and with it.
    std::vector<std::pair<double, std::size_t>> sortedCells(
        const std::vector<Window>& windows) const {
        std::vector<std::pair<double, std::size_t>> cells;
        for (std::size_t i = 0; i < windows.size(); ++i)
            for (std::size_t j = windows[i].lower; j < windows[i].upper; ++j)
                cells.emplace_back(ratio(i, j), before_.countOf(i) * after_.countOf(j));
        std::ranges::sort(cells);
        std::size_t through = 0;
        for (auto& cell : cells) {
            through += cell.second;
            cell.second = through;
        }
        return cells;
    }

    // The rank-th smallest ratio of such cells, from 0.
    static double kthOf(const std::vector<std::pair<double, std::size_t>>& cells,
                        std::size_t rank) {
        const auto cell =
            std::ranges::upper_bound(cells, rank, {}, &std::pair<double, std::size_t>::second);
        return cell == cells.end() ? notANumber : cell->first;
    }

    // Each row's count of columns with ratios below the pivot (or not above
    // it) into `counts`, and the number of those ratios. Down the rows the
    // ratios fall, so the counts rise: one walk along the columns serves all
    // rows.
    std::size_t countRows(double pivot, bool withEqual, std::vector<std::size_t>& counts) const {
        std::size_t j = 0;
        std::size_t sum = 0;
        for (std::size_t i = 0; i < before_.size(); ++i) {
            while (j < after_.size() && (withEqual ? ratio(i, j) <= pivot : ratio(i, j) < pivot))
                ++j;
            counts[i] = j;
            sum += pairsBefore(i, j);
        }
        return sum;
    }

    std::size_t pairs_;
    DistinctValues before_;
    DistinctValues after_;
    std::vector<double> every_;  // every ratio, where there are few
};

// The number of pairs C of the interval (C + 1, N - C): the largest C below
// N / 2 whose two-sided p is at most alpha; nothing where none is.
std::optional<std::size_t> intervalPairs(const NullDistribution& null, double alpha) {
    const std::size_t pairs = null.m * null.n;
    const std::size_t last = (pairs - 1) / 2;  // the largest C below N / 2
    if (null.exact) {
        const std::vector<double> tails = exactLowerTails(null.m, null.n, last);
        const auto within = std::ranges::partition_point(
            tails, [alpha](double tail) { return std::min(1.0, 2.0 * tail) <= alpha; });
        if (within == tails.begin())
            return std::nullopt;
        return static_cast<std::size_t>(within - tails.begin()) - 1;
    }
    // The p rises with C: the last C within alpha, by bisection.
    auto reaches = [&](std::size_t c) { return null.normalP(countOf(pairs - c)) <= alpha; };
    if (!reaches(0))
        return std::nullopt;
    std::size_t within = 0;  // reaches(within)
    std::size_t beyond = last + 1;  // !reaches(beyond) or past the last
    while (beyond - within > 1) {
        const std::size_t middle = within + (beyond - within) / 2;
        (reaches(middle) ? within : beyond) = middle;
    }
    return within;
}

}  // namespace

double pairwiseRatio(const SortedValues& before, const SortedValues& after, std::size_t k) {
    if (!positiveAndFinite(before) || !positiveAndFinite(after))
        return notANumber;
    return PairwiseRatios(before.values(), after.values()).smallest(k);
}

ChangeEstimate hodgesLehmannChange(const SortedValues& before, const SortedValues& after, double alpha) {
    ChangeEstimate change{notANumber, notANumber, notANumber};
    if (!positiveAndFinite(before) || !positiveAndFinite(after))
        return change;
    PairwiseRatios ratios(before.values(), after.values());
    const std::size_t pairs = ratios.size();
    if (pairs % 2 == 1) {
        change.ratio = ratios.smallest(pairs / 2);
    } else {
        // The geometric mean of the two middle ratios, as the mean of their
        // logarithms; a ratio of two values where both are the same.
        const double below = ratios.smallest(pairs / 2 - 1);
        const double above = ratios.smallest(pairs / 2);
        change.ratio = below == above ? below : std::sqrt(below) * std::sqrt(above);
    }
    const Ranks ranks = rank(before.values(), after.values());
    const std::optional<std::size_t> c =
        intervalPairs(nullDistribution(before.size(), after.size(), ranks.tieTerm), alpha);
    if (c) {
        change.low = ratios.smallest(*c);
        change.high = ratios.smallest(pairs - 1 - *c);
    }
    return change;
}

// Welch's t test.

namespace {

// The continued fraction of I_x(a, b) (Numerical Recipes, betacf), by
// Lentz's method; it converges quickly for x < (a + 1) / (a + b + 2).
double betaContinuedFraction(double a, double b, double x) {
    constexpr double tolerance = 1e-15;
    constexpr int maxSteps = 1000000;
    // Keeps a denominator off zero.
    auto offZero = [](double v) { return std::fabs(v) < 1e-300 ? 1e-300 : v; };
    double d = 1.0 / offZero(1.0 - (a + b) * x / (a + 1.0));
    double c = 1.0;
    double fraction = d;
    // Takes in the next term, num / (1 + ...); returns the factor it
    // changed the fraction by.
    auto step = [&](double num) {
        d = 1.0 / offZero(1.0 + num * d);
        c = offZero(1.0 + num / c);
        fraction *= c * d;
        return c * d;
    };
    for (int s = 1; s <= maxSteps; ++s) {
        const double k = s;
        step(k * (b - k) * x / ((a + 2.0 * k - 1.0) * (a + 2.0 * k)));
        const double factor = step(-(a + k) * (a + b + k) * x / ((a + 2.0 * k) * (a + 2.0 * k + 1.0)));
        if (std::fabs(factor - 1.0) < tolerance)
            break;
    }
    return fraction;
}

// I_x(a, b), with y = 1 - x given by the caller, who can often compute it
// without the cancellation of 1 - x.
double incompleteBeta(double a, double b, double x, double y) {
    if (!(a > 0.0 && b > 0.0 && x >= 0.0 && y >= 0.0))
        return notANumber;
    if (x == 0.0)
        return 0.0;
    if (y == 0.0)
        return 1.0;
    const double logBeta = std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b);
    const double front = std::exp(a * std::log(x) + b * std::log(y) - logBeta);
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * betaContinuedFraction(a, b, x) / a;
    return 1.0 - front * betaContinuedFraction(b, a, y) / b;
}

}  // namespace

double regularizedIncompleteBeta(double a, double b, double x) {
    return x > 1.0 ? notANumber : incompleteBeta(a, b, x, 1.0 - x);
}

WelchTest welch(std::span<const double> before, std::span<const double> after) {
    if (before.size() < 2 || after.size() < 2)
        return {notANumber, notANumber, notANumber};
    const double m = countOf(before);
    const double n = countOf(after);
    const double sdBefore = sampleStandardDeviation(before);
    const double sdAfter = sampleStandardDeviation(after);
    const double shareBefore = sdBefore * sdBefore / m;  // the variances of the two means
    const double shareAfter = sdAfter * sdAfter / n;
    const double spread = shareBefore + shareAfter;
    if (spread == 0.0)
        return {notANumber, notANumber, notANumber};
    const double t = (mean(before) - mean(after)) / std::sqrt(spread);
    // Welch-Satterthwaite, written in the shares of the spread so that
    // neither squares overflow nor underflow.
    const double fb = shareBefore / spread;
    const double fa = shareAfter / spread;
    const double df = 1.0 / (fb * fb / (m - 1.0) + fa * fa / (n - 1.0));
    // P(|T| >= |t|) = I_{df / (df + t^2)}(df / 2, 1 / 2).
    const double t2 = t * t;
    return {t, df, incompleteBeta(df / 2.0, 0.5, df / (df + t2), t2 / (df + t2))};
}

// Adjustments over several tests.

std::vector<double> adjustedP(std::span<const double> p, Adjustment adjustment) {
    std::vector<double> adjusted(p.begin(), p.end());
    if (adjustment == Adjustment::none)
        return adjusted;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!std::isnan(p[i]))
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return p[x] < p[y]; });
    const auto family = static_cast<double>(order.size());
    if (adjustment == Adjustment::holm) {
        // The k-th smallest of m p-values is multiplied by m - k + 1; no
        // adjusted value is below the one of a smaller p.
        double floor = 0.0;
        for (std::size_t k = 0; k < order.size(); ++k) {
            floor = std::max(floor, std::min(1.0, (family - static_cast<double>(k)) * p[order[k]]));
            adjusted[order[k]] = floor;
        }
        return adjusted;
    }
    // Benjamini-Hochberg: the k-th smallest is multiplied by m / k; no
    // adjusted value is above the one of a larger p.
    double ceiling = 1.0;
    for (std::size_t k = order.size(); k-- > 0;) {
        ceiling = std::min(ceiling, family / static_cast<double>(k + 1) * p[order[k]]);
        adjusted[order[k]] = ceiling;
    }
    return adjusted;
}

double adjustedEqualP(double p, std::size_t tests, Adjustment adjustment) {
    if (adjustment != Adjustment::holm)
        return p;
    return std::min(1.0, static_cast<double>(std::max<std::size_t>(tests, 1)) * p);
}

std::size_t runsEachReaching(double alpha, std::size_t tests, Adjustment adjustment) {
    // Beyond some hundreds of runs each the normal approximation's smallest
    // p is 0, below every alpha above 0.
    constexpr std::size_t largestRunCount = 1 << 16;
    if (!(alpha > 0.0))
        return 0;
    for (std::size_t n = 1; n <= largestRunCount; ++n) {
        if (adjustedEqualP(smallestAttainableP(n, n), tests, adjustment) < alpha)
            return n;
    }
    return 0;
}
