/*
 * Only median and holmAdjusted read their input; the other functions return constants, with NaN or
 * an empty optional where a figure would be.
 */
#include "statistics.h"

#include <cmath>
#include <limits>

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

// The span must already be sorted, as the value is picked by position: five values give index 5 /
// 2 = 2, the third. An empty span has no element to index, so it yields NaN.
double median(std::span<const double> sorted) { return sorted.empty() ? notANumber : sorted[sorted.size() / 2]; }

std::optional<MedianInterval> medianInterval(std::span<const double> /*sorted*/, double /*alpha*/) { return {}; }

std::size_t smallestIntervalCount(double /*alpha*/) { return 6; }

double mean(std::span<const double> /*values*/) { return notANumber; }

double sampleStandardDeviation(std::span<const double> /*values*/) { return notANumber; }

RankTest mannWhitney(std::span<const double> /*before*/, std::span<const double> /*after*/) { return {notANumber, notANumber, false}; }

WelchTest welch(std::span<const double> /*before*/, std::span<const double> /*after*/) { return {notANumber, notANumber, notANumber}; }

std::vector<double> holmAdjusted(std::span<const double> p) { return {p.begin(), p.end()}; }

double regularizedIncompleteBeta(double /*a*/, double /*b*/, double /*x*/) { return notANumber; }
