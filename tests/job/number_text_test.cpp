// The number text of a value line, and its value read on the way, against
// the text found plainly and the general parser. What stands after the
// line's end in memory, as in the line reader's buffer, is never part of it.

#include "job_pieces.h"
#include "number_text.h"
#include "plain_job_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct NumberCase {
    std::string line;
    std::string text;
    bool exact;  // read with its value, without the parser
};

TEST(NumberText, ReadsShortDigitTextsWithTheirValue) {
    const std::vector<NumberCase> cases = {
        {"average: 248 cycles/ticks", "248", true},
        {"average: 007", "007", true},
        {"average: 123456789012345", "123456789012345", true},
        {"average: 000000000000001", "000000000000001", true},
        {"average: 1234567890123456", "1234567890123456", false},  // 16 digits: the parser
        {"average: 0000000000000001", "0000000000000001", false},
        {"average: 9007199254740993", "9007199254740993", false},
        {"average: 12.5", "12.5", false},
        {"average: 12.", "12.", false},
        {"average: .5", ".5", false},
        {"average: 1.2.3", "1.2.3", false},
        {"average: 248\r", "248", true},
        {"average: 4\xC2\xA0" "5", "4", true},
        {"average: -5", "", false},
        {"average:5", "", false},
        {"average:1234", "234", true},
        {"lap 000042 average: 88", "2", true},
        {"average:", "", false},
    };
    for (const NumberCase& c : cases) {
        NumberText number = numberText(c.line);
        EXPECT_EQ(number.text, c.text) << c.line;
        EXPECT_EQ(number.exactValue.has_value(), c.exact) << c.line;
    }
}

TEST(NumberText, AgreesWithTheParserOnRandomValueLines) {
    std::mt19937 random(33);
    std::size_t exact = 0;
    for (int i = 0; i < 50000; ++i) {
        std::string line = "average: " + randomNumber(random);
        NumberText number = numberText(line);
        ASSERT_EQ(number.text, plain::numberText(line)) << line;
        if (!number.exactValue)
            continue;
        ++exact;
        ParsedNumber parsed = parseNumber(number.text);
        ASSERT_TRUE(parsed.ok()) << line;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*number.exactValue),
                  std::bit_cast<std::uint64_t>(parsed.value))
            << line;
    }
    EXPECT_GT(exact, 10000u) << "the fast path must be taken often enough to be tested";
}

// Every count of digits up to sixteen, one past the fifteen that are read
// with their value, with each kind of byte after them, the bytes next to '0'
// and '9' among them, and lines that end right after the number or go on
// past it.
TEST(NumberText, ReadsEveryDigitCountAsTheParserDoes) {
    const std::string followers = std::string("/:.x \r\x80\xb9\xba\xff") + std::string(1, '\0');
    const std::string digits = "9081726354091827";
    for (std::size_t count = 1; count <= digits.size(); ++count) {
        for (char follower : followers) {
            for (std::string_view tail : {"", " cycles/ticks", "9999999"}) {
                std::string line =
                    "average: " + digits.substr(0, count) + follower + std::string(tail);
                NumberText number = numberText(line);
                ASSERT_EQ(number.text, plain::numberText(line)) << testing::PrintToString(line);
                ASSERT_EQ(number.exactValue.has_value(), follower != '.' && count <= 15)
                    << testing::PrintToString(line);
                if (number.exactValue) {
                    ParsedNumber parsed = parseNumber(number.text);
                    ASSERT_TRUE(parsed.ok()) << line;
                    ASSERT_EQ(*number.exactValue, parsed.value) << testing::PrintToString(line);
                }
            }
        }
    }
}

// Lines from "average:" alone to 16 digits, each a view into a buffer in
// which a digit and a blank follow the line: a reading past the line's end
// would take the digit and stop at the blank.
TEST(NumberText, EndsWithTheLine) {
    const std::string digits = "1234567890123456";
    for (std::size_t length = 8; length <= 9 + digits.size(); ++length) {
        const std::string buffer = ("average: " + digits).substr(0, length) + "7 cycles";
        const std::string_view line(buffer.data(), length);
        const std::string_view expected = line.size() > 9 ? line.substr(9) : "";
        EXPECT_EQ(numberText(line).text, expected) << line;
    }
}

}  // namespace
