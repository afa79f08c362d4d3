// The table of printable code points held to its source: regenerated from
// the Unicode Character Database it was made from, in order, and quoted by
// %q as it says at the edges of a sample of its ranges.

#include "printable_ranges.h"
#include "quote.h"

#include "append_utf8.h"
#include "held_lines.h"
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The Unicode version named by `pattern`'s group in the first matching
// line of `text`, or "".
std::string unicodeVersion(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

TEST(PrintableRanges, AreWhatTheGeneratorMakesOfTheUnicodeData) {
    const std::string python = PYTHON3_PATH;
    const std::string data = UNICODE_DATA_DIR;
    if (python.empty())
        GTEST_SKIP() << "python3 is not installed";
    if (!std::filesystem::exists(data + "/UnicodeData.txt") ||
        !std::filesystem::exists(data + "/DerivedAge.txt"))
        GTEST_SKIP() << "the Unicode Character Database (Debian's unicode-data) is not in " << data;

    const std::string table = readFile(PRINTABLE_TABLE);
    const std::string tableVersion = unicodeVersion(table, R"(Database (\d+\.\d+\.\d+))");
    const std::string dataVersion =
        unicodeVersion(readFile(data + "/DerivedAge.txt"), R"(^# DerivedAge-(\d+\.\d+\.\d+)\.txt)");
    ASSERT_NE(tableVersion, "") << "the table does not name its Unicode version";
    if (dataVersion != tableVersion)
        GTEST_SKIP() << data << " holds Unicode " << dataVersion << ", the table is of Unicode "
                     << tableVersion;

    ToolRunOptions onThisMachine;
    onThisMachine.hostProgram = true;
    ToolRun run = runTool(python, {PRINTABLE_GENERATOR, data}, onThisMachine);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    expectSameLines(table, run.out, "the table");
}

TEST(PrintableRanges, AreSortedAndDisjointWithGapsBetween) {
    ASSERT_FALSE(printableRanges.empty());
    for (std::size_t i = 0; i < printableRanges.size(); ++i)
        EXPECT_LE(printableRanges[i].first, printableRanges[i].last) << "range " << i;
    for (std::size_t i = 1; i < printableRanges.size(); ++i)
        EXPECT_LT(printableRanges[i - 1].last + 1, printableRanges[i].first) << "range " << i;
    EXPECT_LE(printableRanges.back().last, char32_t{0x10FFFF});
}

std::string utf8(char32_t c) {
    std::string bytes;
    appendUtf8(bytes, c);
    return bytes;
}

std::string escaped(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, c <= 0xFFFF ? "\\u%04x" : "\\U%08x", unsigned(c));
    return text;
}

// Letters, marks, numbers, punctuation and symbols of Unicode 15.0.0, each
// range with unassigned code points, controls or white space around it:
// every 60th range of the table, those around the two places where a
// misordered entry once misled the search, and others of the first and
// last planes.
const std::vector<CodePointRange> sample = {
    {0x00A1, 0x00AC},   {0x0384, 0x038A},   {0x0A93, 0x0AA8},   {0x0CCA, 0x0CCD},
    {0x0ED0, 0x0ED9},   {0x0EDC, 0x0EDF},   {0x12D8, 0x1310},   {0x1FC6, 0x1FD3},
    {0xA9CF, 0xA9D9},   {0x102E0, 0x102FB}, {0x10300, 0x10323}, {0x1032D, 0x1034A},
    {0x10C00, 0x10C48}, {0x10C80, 0x10CB2}, {0x1171D, 0x1172B}, {0x11A00, 0x11A47},
    {0x16800, 0x16A38}, {0x16A40, 0x16A5E}, {0x16B00, 0x16B45}, {0x1D7CE, 0x1DA8B},
    {0x1EE8B, 0x1EE9B}, {0x31350, 0x323AF}, {0xE0100, 0xE01EF},
};

// The text between double quotes. Appended piece by piece: GCC 12 warns
// falsely (-Wrestrict) on "\"" + std::string&& in optimised builds.
std::string quoted(const std::string& text) {
    std::string result = "\"";
    result += text;
    result += '"';
    return result;
}

TEST(PrintableRanges, QuoteTheEdgesOfRangesAndGapsAsTheySay) {
    for (const CodePointRange& range : sample) {
        for (char32_t printable : {range.first, range.last})
            EXPECT_EQ(quoteLine(utf8(printable)), quoted(utf8(printable))) << escaped(printable);
        for (char32_t gap : {range.first - 1, range.last + 1})
            EXPECT_EQ(quoteLine(utf8(gap)), quoted(escaped(gap))) << escaped(gap);
    }
}

TEST(IsPrintable, FollowsTheRangeEdges) {
    EXPECT_FALSE(isPrintable(U' '));
    EXPECT_TRUE(isPrintable(U'!'));
    EXPECT_TRUE(isPrintable(U'~'));
    EXPECT_FALSE(isPrintable(0x7F));
    EXPECT_TRUE(isPrintable(0x0377));
    EXPECT_FALSE(isPrintable(0x0378));
    EXPECT_TRUE(isPrintable(0x4DBF));   // end of CJK extension A
    EXPECT_TRUE(isPrintable(0x9FFF));   // end of the CJK unified ideographs
    EXPECT_FALSE(isPrintable(0xD800));  // surrogate
    EXPECT_TRUE(isPrintable(0x323AF));  // end of CJK extension H
    EXPECT_FALSE(isPrintable(0x323B0));
    EXPECT_FALSE(isPrintable(0x10FFFF));
}

}  // namespace
