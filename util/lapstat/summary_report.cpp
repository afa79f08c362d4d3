#include "summary_report.h"

#include "output.h"

#include <array>
#include <charconv>
#include <cmath>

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

double calcStddev(const TestSums& testSums, std::string_view test,
                  const SampleList& inputs) {
    double n = static_cast<double>(inputs.size());
    double mean = runningSum(testSums, test) / n;
    double variance = 0.0;
    for (double value : inputs) {
        double d = value - mean;
        variance = variance + d * d;
    }
    variance = variance / n;
    return std::sqrt(variance);
}

std::string formatFixed(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    // The largest finite double has 309 integer digits.
    char text[400];
    auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    (void)error;  // the buffer holds every finite double
    return std::string(text, end);
}

std::string reportBlock(const Timings& timings, std::size_t known) {
    std::string_view label = knownLabels[known];
    double average = runningSum(timings.testSums, label) / timings.count;
    double stddev = calcStddev(timings.testSums, label, timings.samples[known]);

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
