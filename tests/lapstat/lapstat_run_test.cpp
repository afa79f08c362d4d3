// lapstat as a user runs it: the summary report, the log of numbers that do
// not parse, the exit status.

#include "run_tool.h"
#include "too_long_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <string_view>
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

// The values of the known label number `known` (0 to 6, in report order).
struct KnownValues {
    std::size_t known;
    std::string average;
    std::string stddev;
};

// The report when the known labels of `values` received values, every other
// average being `otherAverages`.
std::string reportWith(const std::vector<KnownValues>& values,
                       const std::string& otherAverages = "0.000000") {
    std::istringstream lines(reportWithoutValues(otherAverages));
    std::string report;
    std::size_t number = 0;
    for (std::string line; std::getline(lines, line); ++number) {
        for (const KnownValues& v : values) {
            if (number / 2 == v.known)
                line =
                    line.substr(0, line.rfind(": ") + 2) + (number % 2 == 0 ? v.average : v.stddev);
        }
        report += line + "\n";
    }
    return report;
}

// The report when only gen_a received values.
std::string reportWithGenA(const std::string& average, const std::string& stddev,
                           const std::string& otherAverages) {
    return reportWith({{0, average, stddev}}, otherAverages);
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

// The seven known labels, in the order of the report's blocks.
const std::array<std::string, 7> knownLabels = {
    "gen_a:",        "indcpa_keypair:", "indcpa_enc:",   "kyber_keypair_derand:",
    "kyber_keypair:", "kyber_encaps:",   "kyber_decaps:",
};

// The report of a run with one run marker in which only the known label
// number `known` (0 to 6) received values.
std::string reportWithOnly(std::size_t known, const std::string& average, const std::string& stddev) {
    return reportWith({{known, average, stddev}});
}

// Every one-byte change of a known label, at every offset, names another
// label: the values under it reach no known block. The label itself, last
// in the file, shows that the same lines do count for it.
TEST(LapstatRun, TakesOnlyTheWholeKnownLabel) {
    for (std::size_t known = 0; known < knownLabels.size(); ++known) {
        const std::string& label = knownLabels[known];
        std::string contents = "Loop spin: 1\n";
        for (std::size_t offset = 0; offset < label.size(); ++offset) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string changed = label;
                changed[offset] = static_cast<char>(byte);
                if (changed != label && std::find(knownLabels.begin(), knownLabels.end(),
                                                  changed) == knownLabels.end())
                    contents += changed + "\naverage: 7\n";
            }
        }
        contents += label + "\naverage: 5\n";
        ToolRun run = lapstatOn(contents);
        EXPECT_EQ(run.out, opened + reportWithOnly(known, "5.000000", "0.000000")) << label;
        EXPECT_EQ(run.err, "") << label;
        EXPECT_EQ(run.exitStatus, 0) << label;
    }
}

// The digits end at the first byte of a non-ASCII character (or at a byte
// outside UTF-8) right after them, wherever it falls in the eight bytes
// from the number's start; after a blank, the unit is not looked at.
TEST(LapstatRun, EndsTheNumberAtANonAsciiUnit) {
    for (std::string digits : {"8", "48", "248", "0248", "00248", "000248", "0000248", "00000248",
                               "248 "}) {
        std::string contents = "Loop spin: 1\ngen_a:\n";
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            contents += "average: " + digits + static_cast<char>(byte) + "\xB5s/op\n";
        ToolRun run = lapstatOn(contents);
        std::string sum = std::to_string(128 * std::stoi(digits)) + ".000000";
        EXPECT_EQ(run.out, opened + reportWithOnly(0, sum, "0.000000")) << digits;
        EXPECT_EQ(run.err, "") << digits;
        EXPECT_EQ(run.exitStatus, 0) << digits;
    }
}

// A label line is trimmed of Unicode white space, also of characters whose
// last byte, 0x80 or 0x85 or 0xA0, is a continuation byte.
TEST(LapstatRun, TrimsNonAsciiWhiteSpaceOffALabelLine) {
    const std::vector<std::string> endings = {
        "\xE3\x80\x80",                  // U+3000
        "\xE2\x80\x80",                  // U+2000
        "\xE1\x9A\x80",                  // U+1680
        "\xC2\x85",                      // U+0085
        "\xC2\xA0",                      // U+00A0
        "\xE3\x80\x80 \t\xC2\xA0\xE2\x80\x80\r",
    };
    for (const std::string& ending : endings) {
        ToolRun run = lapstatOn("Loop spin: 1\nkyber_keypair_derand:" + ending + "\naverage: 5\n" +
                                ending + "gen_a:" + ending + "\naverage: 3\n");
        EXPECT_EQ(run.out,
                  opened + reportWith({{0, "3.000000", "0.000000"}, {3, "5.000000", "0.000000"}}))
            << testing::PrintToString(ending);
        EXPECT_EQ(run.err, "") << testing::PrintToString(ending);
        EXPECT_EQ(run.exitStatus, 0) << testing::PrintToString(ending);
    }
}

// The last line has no line feed and stands in the reader's buffer after
// lines that were moved to its start; what follows it there is what is left
// of those lines, digits and blanks in turn. Its number is its own digits
// only.
TEST(LapstatRun, ReadsTheDigitsOfALastLineWithoutLineFeed) {
    std::string filler;
    for (int i = 0; i < 999; ++i)
        filler += i % 2 == 0 ? ' ' : '9';
    std::string contents = "Loop spin: 1\ngen_a:\n";
    for (int i = 0; i < 8; ++i)
        contents += filler + "\n";
    ToolRun run = lapstatOn(contents + "average: 12");
    EXPECT_EQ(run.out, opened + reportWithOnly(0, "12.000000", "0.000000"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
