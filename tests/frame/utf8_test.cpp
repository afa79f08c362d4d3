#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DecodeCase {
    std::string bytes;
    char32_t codePoint;
    std::size_t length;
    bool valid;
};

TEST(DecodeUtf8, TakesValidSequencesAndRejectsEveryOtherByteAlone) {
    const std::vector<DecodeCase> cases = {
        {"a", U'a', 1, true},
        {std::string(1, '\0'), 0, 1, true},
        {"\xC2\xA0", 0xA0, 2, true},
        {"\xE3\x80\x80", 0x3000, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        // The first and last character of each range of lead and second byte.
        {"\xC2\x80", 0x80, 2, true},
        {"\xDF\xBF", 0x7FF, 2, true},
        {"\xE0\xA0\x80", 0x800, 3, true},
        {"\xE0\xBF\xBF", 0xFFF, 3, true},
        {"\xED\x9F\xBF", 0xD7FF, 3, true},
        {"\xEE\x80\x80", 0xE000, 3, true},
        {"\xEF\xBF\xBF", 0xFFFF, 3, true},
        {"\xF0\x90\x80\x80", 0x10000, 4, true},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"\xA0", 0xFFFD, 1, false},              // continuation byte alone
        {"\x85", 0xFFFD, 1, false},
        {"\xC2\x7F", 0xFFFD, 1, false},          // second byte below the continuations
        {"\xC2\xC0", 0xFFFD, 1, false},          // and above them
        {"\xC0\x80", 0xFFFD, 1, false},          // overlong NUL
        {"\xC1\xBF", 0xFFFD, 1, false},
        {"\xE0\x9F\xBF", 0xFFFD, 1, false},      // overlong three bytes
        {"\xED\xA0\x80", 0xFFFD, 1, false},      // surrogate
        {"\xF0\x8F\xBF\xBF", 0xFFFD, 1, false},  // overlong four bytes
        {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
        {"\xE2\x80", 0xFFFD, 1, false},          // cut off at the end
        {"\xE2\x80x", 0xFFFD, 1, false},
        {"\xFF", 0xFFFD, 1, false},
    };
    for (const DecodeCase& c : cases) {
        Utf8Char decoded = decodeUtf8(c.bytes, 0);
        EXPECT_EQ(static_cast<unsigned>(decoded.codePoint), static_cast<unsigned>(c.codePoint)) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoded.valid, c.valid) << testing::PrintToString(c.bytes);
    }
}

TEST(IsWhiteSpace, MatchesTheUnicodeWhiteSpaceSet) {
    const std::vector<char32_t> space = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680,
                                         0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    const std::vector<char32_t> other = {0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x200B, 0x180E,
                                         0xFEFF, 0x2060, 0xFFFD};
    for (char32_t c : space)
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : other)
        EXPECT_FALSE(isWhiteSpace(c)) << std::hex << static_cast<unsigned>(c);
}

std::vector<std::string> fields(std::string_view text) {
    std::vector<std::string> result;
    std::size_t pos = 0;
    for (std::string_view field = nextField(text, pos); !field.empty(); field = nextField(text, pos))
        result.emplace_back(field);
    return result;
}

TEST(NextField, SplitsAtWhiteSpaceDecodedFromUtf8) {
    using Fields = std::vector<std::string>;
    EXPECT_EQ(fields(""), Fields{});
    EXPECT_EQ(fields(" \t \v\f\r "), Fields{});
    EXPECT_EQ(fields("  401000:\tf3 0f\t endbr64 "), (Fields{"401000:", "f3", "0f", "endbr64"}));
    EXPECT_EQ(fields("a\xC2\xA0" "b"), (Fields{"a", "b"}));          // no-break space
    EXPECT_EQ(fields("a\xE3\x80\x80" "b\xC2\x85" "c"), (Fields{"a", "b", "c"}));
    EXPECT_EQ(fields("a\xA0" "b"), (Fields{"a\xA0" "b"}));            // lone byte separates nothing
    EXPECT_EQ(fields("a\x85" "b"), (Fields{"a\x85" "b"}));
    EXPECT_EQ(fields("\xE2\x80\xA8x\xE2\x80\x8By"), (Fields{"x\xE2\x80\x8By"}));  // U+200B is no space
    EXPECT_EQ(fields(std::string("a\0b c", 5)), (Fields{std::string("a\0b", 3), "c"}));
    // Characters at the edges of the ranges take their own bytes and no more.
    EXPECT_EQ(fields("\xDF\xBF \xEF\xBF\xBF\xC2\x85\xF4\x8F\xBF\xBF\tx"),
              (Fields{"\xDF\xBF", "\xEF\xBF\xBF", "\xF4\x8F\xBF\xBF", "x"}));
    // Overlong forms of white space are invalid bytes and separate nothing.
    EXPECT_EQ(fields("a\xC0\xA0" "b"), (Fields{"a\xC0\xA0" "b"}));           // U+0020
    EXPECT_EQ(fields("a\xE0\x82\xA0" "b"), (Fields{"a\xE0\x82\xA0" "b"}));   // U+00A0
    EXPECT_EQ(fields("a\xF0\x80\x82\x85" "b"), (Fields{"a\xF0\x80\x82\x85" "b"}));  // U+0085
}

TEST(TrimWhiteSpace, RemovesWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trimWhiteSpace(""), "");
    EXPECT_EQ(trimWhiteSpace(" \t gen_a: \r"), "gen_a:");
    EXPECT_EQ(trimWhiteSpace("\xC2\xA0gen a:\xC2\xA0\xE3\x80\x80"), "gen a:");
    EXPECT_EQ(trimWhiteSpace("gen_a:\xA0"), "gen_a:\xA0");            // invalid byte stops it
    EXPECT_EQ(trimWhiteSpace("\xA0 gen_a:"), "\xA0 gen_a:");
    EXPECT_EQ(trimWhiteSpace("x\xE2\xC2\xA0"), "x\xE2");              // the A0 belongs to C2
    EXPECT_EQ(trimWhiteSpace("x\xE2\x80\x80\xE2\x80\x8A"), "x");
    EXPECT_EQ(trimWhiteSpace("  \xC2\xA0  "), "");
    // Overlong forms of white space are invalid bytes, not white space.
    EXPECT_EQ(trimWhiteSpace("\xC0\xA0gen_a:\xE0\x82\xA0"), "\xC0\xA0gen_a:\xE0\x82\xA0");
}

}  // namespace
