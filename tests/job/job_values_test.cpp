// What the line handler fills: a test's ValueList, which keeps every value in
// order across its growth and hands them over whole by a move; lapstat's
// Timings; and the values of a job output with their runs: which run each
// value came in, and the runs that gave a test no value or more than one.

#include "job_values.h"

#include "block_lines.h"
#include "captured_log.h"
#include "job_output.h"
#include "job_pieces.h"
#include "plain_job_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ValueList, KeepsEveryValueInOrderAsItGrows) {
    ValueList list;
    EXPECT_TRUE(list.empty());
    constexpr std::size_t count = 300000;  // past the size the C library maps by itself
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(static_cast<double>(i) + 0.5);
    ASSERT_EQ(list.size(), count);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < count; ++i)
        wrong += list.values()[i] != static_cast<double>(i) + 0.5 ? 1 : 0;
    EXPECT_EQ(wrong, 0U);
}

TEST(ValueList, HandsItsValuesOverByAMove) {
    ValueList list;
    for (double value : {3.0, 1.0, 2.0})
        list.push_back(value);
    ValueList moved(std::move(list));
    ASSERT_EQ(moved.size(), 3U);
    EXPECT_EQ(moved.values()[0], 3.0);
    EXPECT_EQ(moved.values()[2], 2.0);
    ValueList assigned;
    assigned.push_back(9.0);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), 3U);
    EXPECT_EQ(assigned.values()[1], 1.0);
}

TEST(Timings, StartsWithTheSevenTestsAtZero) {
    Timings timings;
    for (const TestRecord& test : timings.tests) {
        EXPECT_EQ(test.sum, 0.0);
        EXPECT_FALSE(std::signbit(test.sum));
        EXPECT_TRUE(test.samples.empty());
    }
    EXPECT_EQ(timings.runCount, 0.0);
}

using RunValue = std::pair<std::uint64_t, double>;

std::vector<RunValue> runValues(const TestValues& test) {
    std::vector<RunValue> values;
    forEachValue(test, [&](std::uint64_t run, double value) { values.emplace_back(run, value); });
    return values;
}

// gen_a's values in a job output, each with its run, and the runs that gave
// it none or several; the other tests' lines shape the runs.
struct RunCase {
    std::string name;
    std::string text;
    std::uint64_t runs;
    std::vector<RunValue> genA;
    std::uint64_t withoutValue;
    std::uint64_t withSeveral;
};

void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.name;
}

class JobValuesRuns : public testing::TestWithParam<RunCase> {};

TEST_P(JobValuesRuns, KeepEachValueWithItsRun) {
    const RunCase& c = GetParam();
    CapturedLog log;
    const JobValues job = jobValues(c.text, log.log());
    EXPECT_EQ(job.runs(), c.runs);
    const TestValues& genA = job.test(0);
    EXPECT_EQ(runValues(genA), c.genA);
    EXPECT_EQ(genA.values.size(), c.genA.size()) << "a value outside every run span";
    EXPECT_EQ(runsWithoutValue(genA), c.withoutValue);
    EXPECT_EQ(runsWithSeveralValues(genA), c.withSeveral);
}

const std::string genA = "gen_a:\naverage: ";
const std::string ntt = "NTT:\naverage: 5\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, JobValuesRuns,
    testing::Values(
        RunCase{"OneValuePerRun",
                "Loop spin: 1\n" + genA + "10\nLoop spin: 2\n" + genA + "11\n",
                2,
                {{1, 10}, {2, 11}},
                0,
                0},
        RunCase{
            "ARunWithoutTheTest",
            "Loop spin: 1\n" + genA + "10\nLoop spin: 2\n" + ntt + "Loop spin: 3\n" + genA + "12\n",
            3,
            {{1, 10}, {3, 12}},
            1,
            0},
        RunCase{"TwoValuesInARun",
                "Loop spin: 1\n" + genA + "10\naverage: 10.5\nLoop spin: 2\n" + genA + "11\n",
                2,
                {{1, 10}, {1, 10.5}, {2, 11}},
                0,
                1},
        RunCase{"TheFirstRunsWithout",
                "Loop spin: 1\n" + ntt + "Loop spin: 2\n" + ntt + "Loop spin: 3\n" + genA + "3\n",
                3,
                {{3, 3}},
                2,
                0},
        RunCase{"ValuesBeforeTheFirstMarkerAreRunZero",
                genA + "7\n" + "Loop spin: 1\n" + genA + "8\n",
                1,
                {{0, 7}, {1, 8}},
                0,
                0},
        RunCase{"TheLabelStaysAcrossAMarker",
                "Loop spin: 1\n" + genA + "10\nLoop spin: 2\naverage: 11\n",
                2,
                {{1, 10}, {2, 11}},
                0,
                0},
        RunCase{
            "AMarkerAtTheEnd", "Loop spin: 1\n" + genA + "10\nLoop spin: 2\n", 2, {{1, 10}}, 1, 0},
        RunCase{"ARejectedNumberIsNoValue",
                "Loop spin: 1\n" + genA + "10\nLoop spin: 2\n" + genA + "n/a\n",
                2,
                {{1, 10}},
                1,
                0},
        RunCase{"AMarkerAndAValueInOneLineIsAMarker",
                "Loop spin: 1\n" + genA + "10\nLoop spin: 2 average: 9\n",
                2,
                {{1, 10}},
                1,
                0}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// The runs of a regular job output take one span, whatever their number: the
// values are what it keeps.
TEST(JobValues, KeepOneSpanForRegularRuns) {
    CapturedLog log;
    const JobValues job = jobValues(
        jobOutput(fullRuns(1000, [](std::size_t run, std::size_t) { return run; })), log.log());
    for (std::size_t known = 0; known < knownTestCount; ++known) {
        EXPECT_EQ(job.test(known).spans.size(), 1U) << knownLabels[known];
        EXPECT_EQ(job.test(known).values.size(), 1000U);
    }
}

// A marker with nothing after it ends a cut run; markers with nothing
// between them are empty runs before the last.
TEST(JobValues, TellEmptyRunsFromACutLastRun) {
    CapturedLog log;
    const std::string run = genA + "1\nindcpa_keypair:\naverage: 2\n";
    const JobValues doubled = jobValues("Loop spin: 1\nLoop spin: 1\n" + run + "Loop spin: 2\n" +
                                            run + "Loop spin: 3\nLoop spin: 3\n" + run,
                                        log.log());
    EXPECT_EQ(doubled.runs(), 5U);
    EXPECT_EQ(doubled.emptyRuns().count, 2U);
    EXPECT_EQ(doubled.emptyRuns().first[0], 1U);
    EXPECT_EQ(doubled.emptyRuns().first[1], 4U);
    EXPECT_TRUE(doubled.cutFromLastRun().empty());

    const JobValues cut = jobValues(
        "Loop spin: 1\n" + run + "Loop spin: 2\n" + genA + "1\nLoop spin: 3\n", log.log());
    EXPECT_EQ(cut.emptyRuns().count, 0U);
    EXPECT_EQ(cut.cutFromLastRun(), (std::vector<std::size_t>{0, 1}))
        << "both tests had values before the empty last run";
    EXPECT_EQ(cut.test(1).missing.count, 1U) << "indcpa_keypair is missing from run 2";
    EXPECT_EQ(cut.test(1).missing.first[0], 2U);
}

// A label, value or marker line means to lapstat-compare what it means to
// lapstat: on random job output, read through the block scan, every test
// keeps lapstat's sample list bit for bit, each value with the run count
// lapstat had when it took it, and the run count is lapstat's; the lines that
// lapstat logs are logged after the file's name.
TEST(JobValues, AreLapstatsValuesWithTheirRuns) {
    RandomPieces pieces = jobLinePieces(25);
    for (int job = 0; job < 200; ++job) {
        std::string text;
        plain::LineHandler plainRules;
        std::array<std::vector<RunValue>, knownTestCount> expected;
        std::vector<std::string> messages;
        for (int n = 0; n < 300; ++n) {
            const std::string line = randomJobLine(pieces, n);
            // The line reader splits at line feeds: a piece may hold one.
            for (BlockLines split(line); !split.done();) {
                const std::string_view one = split.next().text;
                std::array<std::size_t, knownTestCount> before{};
                for (std::size_t known = 0; known < knownTestCount; ++known)
                    before[known] = plainRules.samples[known].size();
                if (std::optional<std::string> message = plainRules.take(one))
                    messages.push_back("job.out: " + *message);
                for (std::size_t known = 0; known < knownTestCount; ++known)
                    if (plainRules.samples[known].size() != before[known])
                        expected[known].emplace_back(
                            static_cast<std::uint64_t>(plainRules.runCount),
                            plainRules.samples[known].back());
            }
            text += line + "\n";
        }
        CapturedLog log;
        const JobValues values = jobValues(text, log.log());
        ASSERT_EQ(log.messages(), messages);
        ASSERT_EQ(static_cast<double>(values.runs()), plainRules.runCount);
        for (std::size_t known = 0; known < knownTestCount; ++known) {
            const std::vector<RunValue> got = runValues(values.test(known));
            ASSERT_EQ(got.size(), expected[known].size()) << knownLabels[known];
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i].first, expected[known][i].first) << knownLabels[known] << " " << i;
                ASSERT_TRUE(plain::sameBits(got[i].second, expected[known][i].second))
                    << knownLabels[known] << " " << i;
            }
        }
    }
}

}  // namespace
