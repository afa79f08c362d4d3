// The number of a value line: its text, and its value read on the way,
// against the text found plainly and the general parser (what stands
// after the line's end in memory, as in the line reader's buffer, is never
// part of it); then the general parser on the texts it accepts, with the
// nearest double, and those it rejects, with the error text.

#include "job_pieces.h"
#include "number_text.h"
#include "plain_job_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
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

// The exact decimal value of the largest finite double (309 digits), and
// 2^1024 - 2^970, halfway between it and 2^1024: the smallest value that
// rounds past the double range.
const std::string largestDouble =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863"
    "27668781715404589535143824642343213268894641827684675467035375169860499105765512820762454900"
    "90389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177"
    "180919299881250404026184124858368";
const std::string firstOverflow =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
    "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
    "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
    "559699508093042880177904174497792";
const std::string justBelowFirstOverflow =
    firstOverflow.substr(0, firstOverflow.size() - 1) + "1";

struct Accepted {
    std::string text;
    double value;
};

// Test names show the start of the text and its length.
void printText(const std::string& text, std::ostream* out) {
    *out << (text.empty() ? "empty" : text.substr(0, 24)) << (text.size() > 24 ? "..." : "")
         << " length " << text.size();
}

void PrintTo(const Accepted& c, std::ostream* out) {
    printText(c.text, out);
}

class ParseNumberAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ParseNumberAccepts, GivesTheNearestDouble) {
    ParsedNumber parsed = parseNumber(GetParam().text);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.value, GetParam().value);
    EXPECT_FALSE(std::signbit(parsed.value));
}

const double denormMin = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberAccepts,
    testing::Values(
        Accepted{"248", 248.0}, Accepted{"12.5", 12.5}, Accepted{"007", 7.0},
        Accepted{"5.", 5.0}, Accepted{".5", 0.5}, Accepted{"0", 0.0}, Accepted{"0000", 0.0},
        Accepted{"0.1", 0.1}, Accepted{"0.0078125", 0.0078125},
        // 2^53 + 1 lies halfway: ties go to the even neighbour 2^53.
        Accepted{"9007199254740993", 9007199254740992.0},
        // A digit far behind the tie decides for the upper neighbour.
        Accepted{"9007199254740993.00000000000000000000000000000000000001", 9007199254740994.0},
        Accepted{"0.30000000000000001665334536937734810635447502136230468750000000001",
                 0.30000000000000004},
        Accepted{largestDouble, DBL_MAX}, Accepted{largestDouble + ".999", DBL_MAX},
        Accepted{justBelowFirstOverflow, DBL_MAX},
        Accepted{"0001" + std::string(308, '0'), 1e308},
        Accepted{std::string(400, '0') + "1", 1.0},
        // Below the normal range: subnormals and 0.0, never an error.
        Accepted{"0." + std::string(309, '0') + "1", 1e-310},
        Accepted{"0." + std::string(323, '0') + "24703282292062328", denormMin},
        Accepted{"0." + std::string(323, '0') + "247", 0.0},
        Accepted{"0." + std::string(400, '0') + "1", 0.0},
        Accepted{"0." + std::string(5000, '0'), 0.0}));

struct Rejected {
    std::string text;
    std::string error;
};

void PrintTo(const Rejected& c, std::ostream* out) {
    printText(c.text, out);
}

class ParseNumberRejects : public testing::TestWithParam<Rejected> {};

TEST_P(ParseNumberRejects, WithTheErrorText) {
    ParsedNumber parsed = parseNumber(GetParam().text);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseNumberRejects,
    testing::Values(
        Rejected{"", "parseNumber: parsing \"\": invalid syntax"},
        Rejected{".", "parseNumber: parsing \".\": invalid syntax"},
        Rejected{"1.2.3", "parseNumber: parsing \"1.2.3\": invalid syntax"},
        Rejected{"..5", "parseNumber: parsing \"..5\": invalid syntax"},
        Rejected{"5..", "parseNumber: parsing \"5..\": invalid syntax"},
        Rejected{firstOverflow, "parseNumber: parsing \"" + firstOverflow + "\": value out of range"},
        Rejected{"1" + std::string(309, '0'),
                 "parseNumber: parsing \"1" + std::string(309, '0') + "\": value out of range"},
        Rejected{"00" + std::string(310, '9') + ".5",
                 "parseNumber: parsing \"00" + std::string(310, '9') + ".5\": value out of range"}));

}  // namespace
