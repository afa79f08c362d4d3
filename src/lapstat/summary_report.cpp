#include "summary_report.h"

#include "output.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The fixed texts before the two numbers of each block, in the order of
// knownLabels. The names are not derived from the labels: blocks 2 and 3
// have a blank in their average line, and blocks 4 to 7 drop "kyber_" and
// print "stddev::".
struct BlockNames {
    std::string_view average;
    std::string_view stddev;
};

constexpr std::array<BlockNames, knownTestCount> blockNames{{
    {"gen_a avg: ", "gen_a stddev: "},
    {"indcpa keypair avg: ", "indcpa_keypair stddev: "},
    {"indcpa enc avg: ", "indcpa_enc stddev: "},
    {"keypair_derand avg: ", "keypair_derand stddev:: "},
    {"keypair avg: ", "keypair stddev:: "},
    {"encaps avg: ", "encaps stddev:: "},
    {"decaps avg: ", "decaps stddev:: "},
}};

}  // namespace

double calcStddev(const TestRecord& test) {
    double n = static_cast<double>(test.samples.size());
    double mean = test.sum / n;
    double variance = 0.0;
    for (double value : test.samples.values()) {
        double d = value - mean;
        variance = variance + d * d;
    }
    variance = variance / n;
    // Correctly rounded, as IEEE 754 defines the square root: the
    // processor's own instruction on x86-64, aarch64, ppc64le and s390x,
    // since the build tells the compiler that no code reads errno after a
    // maths call (-fno-math-errno). Otherwise std::sqrt would call the maths
    // library to set errno for a negative argument, and loading that library
    // adds 99 µs to a start, 6.6 % of a run over a real job output of 30 kB
    // (bench/RESULTS.md, 2026-12-31).
    return std::sqrt(variance);
}

std::string formatFixed(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // The largest finite double has 309 integer digits. The C library's
    // printf writes the decimals of the exact value, rounded half to even
    // (std::to_chars would need the maths library, see above).
    char text[400];
    int length = std::snprintf(text, sizeof text, "%.6f", value);
    return std::string(text, static_cast<std::size_t>(length));
}

std::string reportBlock(const Timings& timings, std::size_t known) {
    const TestRecord& test = timings.tests[known];
    double average = test.sum / timings.runCount;
    double stddev = calcStddev(test);

    std::string block;
    block += blockNames[known].average;
    block += formatFixed(average);
    block += '\n';
    block += blockNames[known].stddev;
    block += formatFixed(stddev);
    block += '\n';
    return block;
}

void writeSummaryReport(const Timings& timings) {
    for (std::size_t known = 0; known < knownTestCount; ++known)
        writeOut(reportBlock(timings, known));
}
