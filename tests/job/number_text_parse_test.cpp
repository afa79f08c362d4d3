/*
 * Feeds parseNumber two tables of texts, one it must turn into a double and one it must refuse.
 * Accepted texts are compared with the exact double expected, and refused ones with the whole
 * error message. The long strings defined first mark the upper edge of the double range and serve
 * both tables, so the same boundary is tested from either side.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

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
// The last digit goes from 2 to 1, a value one below the halfway point, which must still round
// down to DBL_MAX. It is built from firstOverflow and so has to be defined after it.
const std::string justBelowFirstOverflow =
    firstOverflow.substr(0, firstOverflow.size() - 1) + "1";

struct Accepted {
    std::string text;
    // The compiler rounds the literal to a double, so 0.1 here means the double nearest to 0.1.
    double value;
};

// Test names show the start of the text and its length.
void printText(const std::string& text, std::ostream* out) {
    *out << (text.empty() ? "empty" : text.substr(0, 24)) << (text.size() > 24 ? "..." : "")
         << " length " << text.size();
}

// Texts here run to 5002 characters, too long to print whole in a test listing.
void PrintTo(const Accepted& c, std::ostream* out) {
    printText(c.text, out);
}

class ParseNumberAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(ParseNumberAccepts, GivesTheNearestDouble) {
    ParsedNumber parsed = parseNumber(GetParam().text);
    // An ASSERT, so that a refused text reports its error and its value is not compared.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // Plain equality without a tolerance: a result one double away is wrong. As -0.0 equals 0.0,
    // the sign is checked separately below.
    EXPECT_EQ(parsed.value, GetParam().value);
    EXPECT_FALSE(std::signbit(parsed.value));
}

// Half of this, about 2.4703282292062327e-324, is the tie between it and 0.0. The text ending in
// 24703282292062328 lies just above and gives denormMin; the one ending in 247 lies just below and
// gives 0.0.
const double denormMin = std::numeric_limits<double>::denorm_min();

// Length alone must not decide the range: "0001" and 308 zeros is 1e308, and 400 zeros before a 1
// is just 1.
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
    // The full message, which quotes the input unshortened, leading zeros included.
    std::string error;
};

void PrintTo(const Rejected& c, std::ostream* out) {
    printText(c.text, out);
}

class ParseNumberRejects : public testing::TestWithParam<Rejected> {};

TEST_P(ParseNumberRejects, WithTheErrorText) {
    ParsedNumber parsed = parseNumber(GetParam().text);
    // An EXPECT is enough, as the error text can be compared whether or not this holds.
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error, GetParam().error);
}

// Two kinds of refusal: invalid syntax for a text with no digit or a second point, and out of
// range for a well-formed number that rounds past DBL_MAX.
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
