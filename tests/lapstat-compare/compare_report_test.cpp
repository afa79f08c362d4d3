// The pieces of the report's text: numbers that read back exactly, and TSV
// cells that never split a row.

#include "compare_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(ShortestText, IsTheShortestFormThatReadsBack) {
    EXPECT_EQ(shortestText(15836), "15836");
    EXPECT_EQ(shortestText(15836.5), "15836.5");
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(shortestText(1e300), "1e+300");
    EXPECT_EQ(shortestText(0), "0");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::quiet_NaN()), "n/a");
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "n/a");
}

TEST(ShortestText, ReadsBackBitForBit) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 100000; ++i) {
        double value = 0;
        do {
            const std::uint64_t bits = random();
            std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        const std::string text = shortestText(value);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

TEST(TsvCell, EscapesWhatWouldSplitARow) {
    EXPECT_EQ(tsvCell("runs/before.out"), "runs/before.out");
    EXPECT_EQ(tsvCell("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
    EXPECT_EQ(tsvCell(""), "");
}

}  // namespace
