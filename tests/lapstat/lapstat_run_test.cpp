// lapstat as a user runs it: the summary report, the log of numbers that do
// not parse, the exit status.

#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string opened = "Successfully opened slurm STDOUT\n";

// The report of a run in which no known label received a value, every
// average being `average`.
std::string reportWithoutValues(const std::string& average) {
    return "gen_a avg: " + average + "\ngen_a stddev: NaN\n" +
           "indcpa keypair avg: " + average + "\nindcpa_keypair stddev: NaN\n" +
           "indcpa enc avg: " + average + "\nindcpa_enc stddev: NaN\n" +
           "keypair_derand avg: " + average + "\nkeypair_derand stddev:: NaN\n" +
           "keypair avg: " + average + "\nkeypair stddev:: NaN\n" +
           "encaps avg: " + average + "\nencaps stddev:: NaN\n" +
           "decaps avg: " + average + "\ndecaps stddev:: NaN\n";
}

// The report when only gen_a received values.
std::string reportWithGenA(const std::string& average, const std::string& stddev,
                           const std::string& otherAverages) {
    std::string rest = reportWithoutValues(otherAverages);
    return "gen_a avg: " + average + "\ngen_a stddev: " + stddev + "\n" +
           rest.substr(rest.find("indcpa keypair"));
}

ToolRun lapstat(const std::string& path, const ToolRunOptions& options = {}) {
    return runTool(LAPSTAT_PATH, {path}, options);
}

ToolRun lapstatOn(const std::string& contents, const ToolRunOptions& options = {}) {
    TempFile output(contents, "slurm-4242.out");
    return lapstat(output.path(), options);
}

const std::string examples = EXAMPLES_DIR;

TEST(LapstatRun, SummarisesTheExampleJobOutput) {
    ToolRun run = lapstat(examples + "/kyber_speed.out");
    EXPECT_EQ(run.out, readFile(examples + "/kyber_speed.out.expected"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(LapstatRun, ReadsCarriageReturnLineEndsAlike) {
    std::string lines = readFile(examples + "/kyber_speed.out");
    std::string crlf;
    for (char c : lines)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ToolRun run = lapstatOn(crlf);
    EXPECT_EQ(run.out, readFile(examples + "/kyber_speed.out.expected"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(LapstatRun, PrintsNaNEverywhereForAnEmptyFile) {
    ToolRun run = lapstatOn("");
    EXPECT_EQ(run.out, opened + reportWithoutValues("NaN"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(LapstatRun, LogsANumberThatDoesNotParse) {
    ToolRun run = lapstatOn(
        "Loop spin: 1\ngen_a: \naverage: n/a\naverage: \t\"7\"\naverage: 1.2.3 cycles/ticks\n"
        "average: 12 cycles/ticks\n");
    EXPECT_EQ(run.out, opened + reportWithGenA("12.000000", "0.000000", "0.000000"));
    const std::vector<std::string> expected = {
        R"(Failed to parse number from line "average: n/a": parseNumber: parsing "": invalid syntax)",
        R"(Failed to parse number from line "average: \t\"7\"": parseNumber: parsing "": invalid syntax)",
        R"(Failed to parse number from line "average: 1.2.3 cycles/ticks": parseNumber: parsing "1.2.3": invalid syntax)",
    };
    EXPECT_EQ(logMessages(run.err), expected);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(LapstatRun, KeepsTheLogBetweenOpenedMessageAndReport) {
    ToolRunOptions merged;
    merged.mergeStreams = true;
    ToolRun run = lapstatOn("average: n/a\n", merged);
    ASSERT_TRUE(run.out.starts_with(opened)) << run.out;
    std::string rest = run.out.substr(opened.size());
    std::size_t lineEnd = rest.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(logMessages(rest.substr(0, lineEnd + 1)),
              std::vector<std::string>{R"(Failed to parse number from line "average: n/a": )"
                                       R"(parseNumber: parsing "": invalid syntax)"});
    EXPECT_EQ(rest.substr(lineEnd + 1), reportWithoutValues("NaN"));
}

TEST(LapstatRun, ReportsAndFailsWhenTheReadFails) {
    TempFile file("");
    ToolRun run = lapstat(file.folder());  // a directory opens, then its read fails
    EXPECT_EQ(run.out, opened + reportWithoutValues("NaN"));
    EXPECT_EQ(logMessages(run.err),
              std::vector<std::string>{"read " + file.folder() + ": is a directory"});
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(LapstatRun, SummarisesTheLinesBeforeAnOverlongLine) {
    ToolRun run = lapstatOn("Loop spin: 1\ngen_a:\naverage: 10\nLoop spin: 2\naverage: 20\n" +
                            std::string(65536, 'x') + "\nLoop spin: 3\naverage: 90\n");
    EXPECT_EQ(run.out, opened + reportWithGenA("15.000000", "5.000000", "0.000000"));
    std::vector<std::string> messages = logMessages(run.err);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], expectedTooLongMessage);
    EXPECT_EQ(run.exitStatus, 1);
}

TEST(LapstatRun, TakesALineOfTheLargestLength) {
    std::string longest = "average: 5" + std::string(65535 - 10, ' ');
    ToolRun run = lapstatOn("Loop spin: 1\ngen_a:\n" + longest + "\n");
    EXPECT_EQ(run.out, opened + reportWithGenA("5.000000", "0.000000", "0.000000"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
