#pragma once

#include "job_values.h"

#include <string>

// The population standard deviation of a test's sample list about the mean
// that its running sum gives: sum / n, then the squared differences added in
// list order, divided by n, and the square root. Every operation is rounded
// by itself. An empty list gives not-a-number.
//
// Its twin is lapstat-compare's sampleStandardDeviation (statistics.h): the
// sample deviation, divided by n - 1, about the mean of the values. They
// stay apart: lapstat links none of lapstat-compare's statistics, whose
// lgamma and erfc would load the maths library.
double calcStddev(const TestRecord& test);

// A double as printf's "%f" writes it, six decimals from the exact value
// rounded half to even, with these exceptions: "NaN" for any not-a-number,
// "+Inf" and "-Inf" for the infinities.
std::string formatFixed(double value);

// The two report lines of the test at `known` (an index into knownLabels):
// its average over the run count, and its standard deviation.
std::string reportBlock(const Timings& timings, std::size_t known);

// Writes the seven blocks to standard output, one write each.
void writeSummaryReport(const Timings& timings);
