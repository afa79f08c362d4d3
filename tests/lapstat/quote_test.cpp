#include "quote.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct Quoted {
    std::string line;
    std::string quoted;
};

// Test names show the line's bytes in hexadecimal.
void PrintTo(const Quoted& c, std::ostream* out) {
    *out << "bytes";
    for (unsigned char byte : c.line)
        *out << ' ' << std::hex << int(byte);
}

class QuoteLine : public testing::TestWithParam<Quoted> {};

TEST_P(QuoteLine, EscapesWhatIsNotPrintable) {
    EXPECT_EQ(quoteLine(GetParam().line), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, QuoteLine,
    testing::Values(
        Quoted{"", R"("")"},
        Quoted{"average: n/a ~{}", R"("average: n/a ~{}")"},
        Quoted{"a\tb\"c\\d", R"("a\tb\"c\\d")"},
        Quoted{"\a\b\f\n\r\v", R"("\a\b\f\n\r\v")"},
        Quoted{std::string("\x00\x01\x1b\x1f\x7f", 5), R"("\x00\x01\x1b\x1f\x7f")"},
        // Bytes outside valid UTF-8, one escape each.
        Quoted{"\xff\xfe", R"("\xff\xfe")"},
        Quoted{"x\xc3", R"("x\xc3")"},           // cut off at the end
        Quoted{"\xc3(", R"("\xc3(")"},           // bad continuation
        Quoted{"\xc0\xaf", R"("\xc0\xaf")"},     // overlong
        Quoted{"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // surrogate
        Quoted{"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // past U+10FFFF
        Quoted{"\x80" "a", R"("\x80a")"},        // stray continuation
        // The neighbours of the valid ranges.
        Quoted{"\xc2\x7f", R"("\xc2\x7f")"},
        Quoted{"\xc1\xbf", R"("\xc1\xbf")"},
        Quoted{"\xe0\x9f\xbf", R"("\xe0\x9f\xbf")"},
        // Non-ASCII characters that are not printable.
        Quoted{"1\xc2\xa0" "2", R"("1\u00a02")"},          // no-break space
        Quoted{"\xc2\x85", R"("\u0085")"},                 // next line, a control
        Quoted{"\xc2\xad", R"("\u00ad")"},                 // soft hyphen, a format char
        Quoted{"\xe2\x80\x8b\xe2\x80\xa8\xe3\x80\x80", R"("\u200b\u2028\u3000")"},
        Quoted{"\xcd\xb8", R"("\u0378")"},                 // unassigned
        Quoted{"\xe2\xbf\xbc", R"("\u2ffc")"},             // assigned only after Unicode 15.0
        Quoted{"\xee\x80\x80", R"("\ue000")"},             // private use
        Quoted{"\xf3\xa0\x80\x81", R"("\U000e0001")"},     // language tag
        // The edges of the valid ranges, where they are not printable.
        Quoted{"\xc2\x80", R"("\u0080")"},                 // a control
        Quoted{"\xe0\xbf\xbf", R"("\u0fff")"},             // unassigned
        Quoted{"\xed\x9f\xbf", R"("\ud7ff")"},             // unassigned, before the surrogates
        Quoted{"\xef\xbf\xbf", R"("\uffff")"},             // the last with four digits
        Quoted{"\xf0\x90\x80\x8c", R"("\U0001000c")"},     // the first unassigned with eight
        Quoted{"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
        // Printable non-ASCII characters stay as they are.
        Quoted{"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},        // U+FFFD itself is a symbol
        Quoted{"Gr\xc3\xbc\xc3\x9f" "e \xd0\xba\xd0\xb8\xd1\x80 \xe6\x97\xa5\xe6\x9c\xac",
               "\"Gr\xc3\xbc\xc3\x9f" "e \xd0\xba\xd0\xb8\xd1\x80 \xe6\x97\xa5\xe6\x9c\xac\""},
        Quoted{"e\xcc\x81", "\"e\xcc\x81\""},              // combining mark
        // The edges of the valid ranges, where they are printable.
        Quoted{"\xdf\xbf", "\"\xdf\xbf\""},                  // U+07FF, a currency sign
        Quoted{"\xe0\xa0\x80", "\"\xe0\xa0\x80\""},          // U+0800, a letter
        Quoted{"\xf0\x90\x80\x80", "\"\xf0\x90\x80\x80\""},  // U+10000, a letter
        Quoted{"\xc2\xbd\xe2\x80\x94\xe2\x82\xac", "\"\xc2\xbd\xe2\x80\x94\xe2\x82\xac\""},
        Quoted{"\xf0\x9f\x98\x80\xf0\x9f\x9b\x9c", "\"\xf0\x9f\x98\x80\xf0\x9f\x9b\x9c\""},
        Quoted{"\xf0\xb1\x8d\x90", "\"\xf0\xb1\x8d\x90\""})); // CJK extension H, new in 15.0

}  // namespace
