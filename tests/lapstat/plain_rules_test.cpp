// The line handler's fast paths against lapstat's rules read plainly: the
// colon scan of the line kinds, the ASCII trim of label lines, the number
// text read with its value, and the whole handler with its labels resolved
// once, on random lines made of the pieces that matter.

#include "benchmark_log.h"
#include "captured_log.h"
#include "line_kind.h"
#include "number_parser.h"
#include "number_text.h"
#include "plain_benchmark_rules.h"
#include "trim_line.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> pieces = {
    "Loop spin:", "Loop spin", "Loop", " spin:", "op spin:", "Lo", "average:", "average",
    "verage:", "median:", "median", "edian:", ":", "::", " ", "  ", "\t", "\r", "\v",
    "\xC2\xA0", "\xE2\x80\xA8", "\xC3\xA9", "\xFF", "\x80", std::string(1, '\0'), "x", "L",
    ".", "0", "7", "42", "00012", "123456789012345", "1234567890123456", "9007199254740993",
    "gen_a:", "kyber_encaps:", "NTT:", "kyber_encaps_derand:", "cycles/ticks",
    std::string(20, 'a'), std::string(17, ':'),
};

// A line of 0 to `most` pieces.
std::string randomLine(std::mt19937& random, int most = 12) {
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, most);
    std::string line;
    for (int n = count(random); n > 0; --n)
        line += pieces[piece(random)];
    return line;
}

// A number text as job output may hold one: digits (leading zeros, 15 to
// 20 of them, past 2^53), a full stop or two, and what may follow.
std::string randomNumber(std::mt19937& random) {
    static const std::vector<std::string> numbers = {
        "", "0", "7", "248", "007", "000000000000000", "999999999999999", "1000000000000000",
        "9007199254740991", "9007199254740992", "9007199254740993", "18446744073709551616",
        "99999999999999999999", "12.5", "5.", ".5", ".", "1.2.3", "0.1",
        "123456789012345678901234567890",
    };
    static const std::vector<std::string> tails = {"", " cycles/ticks", "\r", "x", "e5", "-1",
                                                   "\xC2\xA0", "\xFF", " average: 3"};
    std::uniform_int_distribution<std::size_t> number(0, numbers.size() - 1);
    std::uniform_int_distribution<std::size_t> tail(0, tails.size() - 1);
    std::uniform_int_distribution<int> digits(1, 19);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text = numbers[number(random)];
    if (digit(random) < 3) {
        text.clear();
        for (int n = digits(random); n > 0; --n)
            text += char('0' + digit(random));
    }
    return text + tails[tail(random)];
}

TEST(ClassifyLine, AgreesWithThePlainRulesOnRandomLines) {
    std::mt19937 random(31);
    for (int i = 0; i < 50000; ++i) {
        std::string line = randomLine(random);
        ASSERT_EQ(classifyLine(line), plain::classifyLine(line)) << testing::PrintToString(line);
    }
}

// Each marker is judged by the bytes before its colon, read as words that
// may reach back to the line's start: every marker at every position of
// lines of every length up to 40 bytes.
TEST(ClassifyLine, FindsEachMarkerAtEveryPosition) {
    for (std::string_view marker : {"Loop spin:", "average:", "median:", ":", "oop spin:",
                                    "op spin:", "verage:", "edian:", "Loop spin"}) {
        for (std::size_t size = marker.size(); size <= 40; ++size) {
            for (std::size_t at = 0; at + marker.size() <= size; ++at) {
                for (char fill : {'x', ' ', ':'}) {
                    std::string line(size, fill);
                    line.replace(at, marker.size(), marker);
                    ASSERT_EQ(classifyLine(line), plain::classifyLine(line))
                        << testing::PrintToString(line);
                }
            }
        }
    }
}

TEST(TrimLine, AgreesWithTheDecodingTrim) {
    std::mt19937 random(32);
    for (int i = 0; i < 50000; ++i) {
        std::string line = randomLine(random, 6);
        ASSERT_EQ(trimLine(line), trimWhiteSpace(line)) << testing::PrintToString(line);
    }
}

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

// The number text is read as one word when one to seven digits and a byte
// that ends it stand in the line's bytes 9 to 16: every count of digits
// with each kind of byte after them, the bytes next to '0' and '9' among
// them, and lines that end right after or inside the word.
TEST(NumberText, ReadsTheDigitsOfOneWordAsTheParserDoes) {
    const std::string followers = std::string("/:.x \r\x80\xb9\xba\xff") + std::string(1, '\0');
    for (std::size_t count = 1; count <= 9; ++count) {
        for (char follower : followers) {
            for (std::string_view tail : {"", " cycles/ticks", "9999999"}) {
                std::string line = "average: " + std::string("908172635").substr(0, count) +
                                   follower + std::string(tail);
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

TEST(HandleBenchmarkLine, AgreesWithThePlainRulesOnRandomJobOutput) {
    static const std::vector<std::string> labels = {
        "gen_a: ", "indcpa_keypair:", " kyber_decaps:\r", "kyber_keypair_derand: ", "NTT: ",
        "kyber_encaps_derand:", "Gen_a:", "\xC2\xA0" "kyber_encaps:\xC2\xA0", "gen_a:x",
    };
    std::mt19937 random(34);
    std::uniform_int_distribution<int> shape(0, 9);
    std::uniform_int_distribution<std::size_t> label(0, labels.size() - 1);
    for (int job = 0; job < 200; ++job) {
        CapturedLog captured;
        Timings timings;
        plain::Reader reader;
        std::vector<std::string> messages;
        for (int n = 0; n < 200; ++n) {
            std::string line;
            switch (shape(random)) {
            case 0:
                line = "Loop spin: " + std::to_string(n);
                break;
            case 1:
            case 2:
                line = labels[label(random)];
                break;
            case 3:
            case 4:
                line = "average: " + randomNumber(random);
                break;
            case 5:
                line = "median: " + randomNumber(random);
                break;
            default:
                line = randomLine(random);
            }
            handleBenchmarkLine(line, timings, captured.log());
            if (std::optional<std::string> message = reader.take(line))
                messages.push_back(*message);
            ASSERT_EQ(plain::difference(timings, reader), "") << testing::PrintToString(line);
        }
        ASSERT_EQ(captured.messages(), messages);
    }
}

// More labels outside the seven than the handler keeps at hand, of every
// length class its comparison has, some a byte apart from a known label or
// from each other at either end, in a random order with values between.
TEST(HandleBenchmarkLine, KeepsTheSumsOfManyLabelsApart) {
    static const std::vector<std::string> labels = {
        ":", "a:", "ab:", "abc:", "NTT:", "abcdef:", "gen_b:", "gen_a:", "hen_a:",
        "abcdefg:", "abcdefgh:", "bbcdefgh:", "kyber_encaps:", "kyber_decaps:", "kyber_dncaps:",
        "abcdefghijklmno:", "abcdefghijklmnp:", "kyber_keypair_derand:", "kyber_keypair_deranc:",
        "kyber_encaps_derand:", "average_x:", "x median:",
    };
    std::mt19937 random(35);
    std::uniform_int_distribution<std::size_t> label(0, labels.size() - 1);
    std::uniform_int_distribution<int> value(0, 3);
    for (int job = 0; job < 50; ++job) {
        CapturedLog captured;
        Timings timings;
        plain::Reader reader;
        for (int n = 0; n < 400; ++n) {
            std::string line = labels[label(random)];
            if (value(random) != 0)
                line = "average: " + std::to_string(n);
            handleBenchmarkLine(line, timings, captured.log());
            reader.take(line);
            ASSERT_EQ(plain::difference(timings, reader), "") << testing::PrintToString(line);
        }
        EXPECT_EQ(captured.messages(), std::vector<std::string>{});
    }
}

}  // namespace
