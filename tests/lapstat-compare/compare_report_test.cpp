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

// The table's numbers keep six significant digits and a width a column
// can hold, whatever the magnitude.
TEST(SixDigits, KeepsSixSignificantDigitsInAFewCharacters) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {15843.2, "15843.2"},
        {41.53, "41.5300"},
        {0.0078125, "0.00781250"},
        {0, "0.00000"},
        {1234567, "1234567"},
        {0.0000123, "0.0000123000"},
        {0.0000015, "1.50000e-06"},
        {4.5e-321, "4.50094e-321"},  // a subnormal, 911 times the smallest double
        {123456789012345, "123456789012345"},
        {1e15, "1.00000e+15"},
        {1.7976931348623157e308, "1.79769e+308"},
        {std::numeric_limits<double>::quiet_NaN(), "n/a"},
        {std::numeric_limits<double>::infinity(), "n/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sixDigits(c.value), c.text) << c.value;
}

// A change that rounds to none has no minus, as no end of its interval has.
TEST(PercentChange, SignsEveryChangeAndNoneAsPlus) {
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const struct {
        ChangeEstimate change;
        const char* text;
    } cases[] = {
        {{0.319, 0.25, 0.398}, "-68.1 % (-75.0 to -60.2)"},
        {{0.9996, 0.9994, 1.0004}, "+0.0 % (-0.1 to +0.0)"},
        {{1.0, 0.99951, 1.0}, "+0.0 % (+0.0 to +0.0)"},
        {{1.0004, 1.0, 1.0006}, "+0.0 % (+0.0 to +0.1)"},
        {{2.0, 1.5, 3.0}, "+100.0 % (+50.0 to +200.0)"},
        {{1.1, none, none}, "+10.0 % (n/a)"},
        {{none, none, none}, "n/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(changeText(c.change), c.text) << c.change.ratio;
        EXPECT_EQ(changeText(c.change).substr(0, changeText(c.change).find(" (")),
                  percentChange(c.change.ratio))
            << c.change.ratio;
    }
}

TEST(TsvCell, EscapesWhatWouldSplitARow) {
    EXPECT_EQ(tsvCell("runs/before.out"), "runs/before.out");
    EXPECT_EQ(tsvCell("a\tb\nc\rd\\e"), "a\\tb\\nc\\rd\\\\e");
    EXPECT_EQ(tsvCell(""), "");
}

}  // namespace
