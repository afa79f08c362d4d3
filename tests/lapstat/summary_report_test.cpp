/*
 * Feeds job lines to the line handler and checks the text that reportBlock makes of the resulting
 * timings, then tests calcStddev and formatFixed on their own. The average divides the running sum
 * by the run count, while the standard deviation divides by the number of values, so the two can
 * rest on different means. Expected texts hold exact decimal digits, and the calcStddev checks
 * compare doubles for equality, so a change in rounding or in the order of additions can fail
 * them.
 */
#include "summary_report.h"

#include "job_values.h"
#include "log.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Values accepted under "gen_a:" in input order, the run count, and what
// the gen_a block prints. The values come in through the line handler, as
// number texts of "average:" lines.
struct BlockCase {
    std::vector<std::string> values;
    int runs;
    std::string average;
    std::string stddev;
};

// GoogleTest finds this overload by argument type and uses it to describe a parameter. The average
// is cut to 24 characters because one case prints over 200.
void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.values.size() << " values, " << c.runs << " runs, average " << c.average.substr(0, 24) << " stddev " << c.stddev;
}

class GenABlock : public testing::TestWithParam<BlockCase> {};

TEST_P(GenABlock, PrintsAverageOverRunsAndPopulationStddev) {
    const BlockCase& c = GetParam();
    Log log(STDERR_FILENO);
    Timings timings;
    BenchmarkLineHandler handler(timings, log);
    // With c.runs at 0 no marker is sent, so the run count stays zero while the values must still
    // be accepted.
    for (int run = 0; run < c.runs; ++run)
        handler.handleLine("Loop spin: " + std::to_string(run + 1));
    handler.handleLine("gen_a: ");
    for (const std::string& value : c.values)
        handler.handleLine("average: " + value + " cycles/ticks");
    // Stops here if a value was not stored, since the block's text would then differ for another
    // reason. Index 0 is gen_a, the same index reportBlock gets below.
    ASSERT_EQ(timings.tests[0].samples.size(), c.values.size());

    EXPECT_EQ(reportBlock(timings, 0),
              "gen_a avg: " + c.average + "\ngen_a stddev: " + c.stddev + "\n");
}

const std::string e200 = "1" + std::string(200, '0');
const std::string threeE200 = "3" + std::string(200, '0');
// The double nearest to 2e200 written out in full, which is why the digits are not a 2 followed by
// zeros.
const std::string twoE200Printed =
    "19999999999999999394662444250207233189490065509100472529648350190069369687110815106839267680"
    "94125037360550248319477648163642714687365569692787700820944797557420471821335799636223636266"
    "12334257709776896.000000";

// With "4" and "6" in one run the average is 10 / 1 = 10, but the deviation uses the mean 10 / 2 =
// 5, giving sqrt((1 + 1) / 2) = 1. With no runs, 8 / 0 prints +Inf and 0 / 0 prints NaN; with no
// values, only the deviation is NaN.
INSTANTIATE_TEST_SUITE_P(
    Rows, GenABlock,
    testing::Values(
        BlockCase{{"10", "20"}, 2, "15.000000", "5.000000"},
        BlockCase{{"2", "4", "4", "4", "5", "5", "7", "9"}, 8, "5.000000", "2.000000"},
        BlockCase{{"1", "2", "3", "4"}, 4, "2.500000", "1.118034"},
        BlockCase{{"7.5"}, 3, "2.500000", "0.000000"},
        BlockCase{{"4", "6"}, 1, "10.000000", "1.000000"},
        BlockCase{{"3", "5"}, 0, "+Inf", "1.000000"},
        BlockCase{{"0", "0"}, 0, "NaN", "0.000000"},
        BlockCase{{}, 2, "0.000000", "NaN"},
        BlockCase{{}, 0, "NaN", "NaN"},
        BlockCase{{"0.0078125"}, 1, "0.007812", "0.000000"},
        // A running sum past the double range: the mean and every squared
        // difference are infinite.
        BlockCase{{"17" + std::string(307, '0'), "17" + std::string(307, '0')}, 2, "+Inf", "+Inf"},
        // Squared differences past the range, the average still finite.
        BlockCase{{e200, threeE200}, 2, twoE200Printed, "+Inf"}));

TEST(ReportBlock, UsesEachBlocksOwnNames) {
    Timings timings;
    timings.runCount = 1.0;
    // The order is that of the block indexes. Spaces against underscores, and the doubled colon
    // from the fourth block on, are part of the expected output.
    const std::string expected[knownTestCount] = {
        "gen_a avg: 0.000000\ngen_a stddev: NaN\n",
        "indcpa keypair avg: 0.000000\nindcpa_keypair stddev: NaN\n",
        "indcpa enc avg: 0.000000\nindcpa_enc stddev: NaN\n",
        "keypair_derand avg: 0.000000\nkeypair_derand stddev:: NaN\n",
        "keypair avg: 0.000000\nkeypair stddev:: NaN\n",
        "encaps avg: 0.000000\nencaps stddev:: NaN\n",
        "decaps avg: 0.000000\ndecaps stddev:: NaN\n",
    };
    for (std::size_t known = 0; known < knownTestCount; ++known)
        EXPECT_EQ(reportBlock(timings, known), expected[known]);
}

// A record with the running sum given, whatever its values add up to.
TestRecord record(double sum, std::initializer_list<double> values) {
    TestRecord test;
    test.sum = sum;
    for (double value : values)
        test.samples.push_back(value);
    return test;
}

TEST(CalcStddev, TakesTheMeanFromTheRunningSum) {
    // The mean is 30 / 2 = 15, both squared differences are 25, and sqrt(50 / 2) = 5.
    EXPECT_EQ(calcStddev(record(30.0, {10.0, 20.0})), 5.0);
    // mean 20: (100 + 0) / 2
    EXPECT_EQ(calcStddev(record(40.0, {10.0, 20.0})), std::sqrt(50.0));
}

TEST(CalcStddev, MatchesPlainDoubleSteps) {
    // Reference from plain double steps, each rounded by itself: the sum
    // 0.1 + 0.2 + 0.4 + 0.001 + 7.3 from 0.0, the mean, the squared
    // differences in list order, the division and the square root.
    TestRecord test = record(0.0, {0.1, 0.2, 0.4, 1e-3, 7.3});
    for (double value : test.samples.values())
        test.sum += value;
    // Hexadecimal literals name one exact double. Pinning the sum first shows whether a mismatch
    // below comes from the additions or from calcStddev.
    ASSERT_EQ(test.sum, 0x1.00083126e978dp+3);
    EXPECT_EQ(calcStddev(test), 0x1.6d2daccac3132p+1);
}

struct Rendered {
    double value;
    std::string text;
};

// The hexadecimal form shows which double was really tested, as 0.1234565 has no exact binary
// value.
void PrintTo(const Rendered& c, std::ostream* out) {
    *out << c.text.substr(0, 24) << " from " << std::hexfloat << c.value;
}

class FormatFixed : public testing::TestWithParam<Rendered> {};

TEST_P(FormatFixed, WritesSixDecimalsOfTheExactValue) {
    EXPECT_EQ(formatFixed(GetParam().value), GetParam().text);
}

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Exact ties go to the even digit: 0.0078125 gives 0.007812 and 0.0234375 gives 0.023438. Negative
// zero keeps its sign, NaN loses it.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatFixed,
    testing::Values(
        Rendered{0.0, "0.000000"}, Rendered{248.0, "248.000000"},
        Rendered{10579.6, "10579.600000"}, Rendered{0.0078125, "0.007812"},
        Rendered{0.0234375, "0.023438"}, Rendered{5e-7, "0.000000"},  // just below 5e-7
        Rendered{0.1234565, "0.123456"}, Rendered{1.0000005, "1.000001"},  // below, above
        Rendered{1e23, "99999999999999991611392.000000"},
        Rendered{DBL_MAX, "17976931348623157081452742373170435679807056752584499659891747680315726"
                          "07800285387605895586327668781715404589535143824642343213268894641827684"
                          "67546703537516986049910576551282076245490090389328944075868508455133942"
                          "30458323690322294816580855933212334827479782620414472316873817718091929"
                          "9881250404026184124858368.000000"},
        Rendered{-0.0, "-0.000000"}, Rendered{-2.5, "-2.500000"}, Rendered{nan, "NaN"},
        Rendered{std::copysign(nan, -1.0), "NaN"}, Rendered{inf, "+Inf"},
        Rendered{-inf, "-Inf"}));

TEST(FormatFixed, PrintsTheNotANumberOfZeroByZero) {
    // volatile keeps the compiler from folding the division, so the NaN comes from the processor;
    // on x86 it has its sign bit set.
    volatile double zero = 0.0;
    double quotient = zero / zero;
    EXPECT_EQ(formatFixed(quotient), "NaN");
}

}  // namespace
