#include "listing_lines.h"
#include "random_pieces.h"
#include "listing_scan.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct FilterCase {
    std::string line;
    bool accepted;
};

TEST(IsInstructionLine, NeedsTwoFieldsAndAColonInTheFirst) {
    const std::vector<FilterCase> cases = {
        {"  401000:\tf3 0f 1e fa          \tendbr64", true},
        {"dump:     file format elf64-x86-64", true},
        {"my dump:     file format elf64-x86-64", false},  // colon in the second field
        {"Disassembly of section .text:", false},
        {"0000000000401000 <kernel>:", false},
        {"\t...", false},
        {"", false},
        {"  401000:", false},                                 // one field
        {"  401000:   \t ", false},
        {"x: y", true},
        {"a:b c", true},
        {":x y", true},
        {"  401000:\xC2\xA0" "addps", true},                   // no-break space separates
        {"  401000:\xA0" "addps", false},                      // a lone 0xA0 does not
        {"  401000:\xE3\x80\x80" "addps", true},
        {"\xC2\xA0\xC2\xA0" "1:\tnop", true},
        {std::string("1:\0nop", 6), false},                  // NUL is no white space
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(isInstructionLine(c.line), c.accepted) << testing::PrintToString(c.line);
}

struct WordCase {
    std::string line;
    std::string mnemonic;
};

TEST(FirstMnemonic, TakesTheFirstWordOfTwoOrMoreLowercaseLetters) {
    const std::vector<WordCase> cases = {
        {"  401008:\t66 0f fe c4          \tpaddd  %xmm4,%xmm0", "fe"},
        {"  40100c:\t66 0f 74 c8          \tpcmpeqb %xmm0,%xmm1", "pcmpeqb"},
        {"  401018:\tf2 48 0f 2a c2       \tcvtsi2sd %rdx,%xmm0", "rdx"},
        {"  40101d:\tlock xadd %rcx,(%rdx)", "lock"},
        {"  401029:\t00 00 00 ", ""},
        {"      fa:\t90                   \tnop", "fa"},                // address of an object file
        {"     abc:\tnop", "abc"},
        {"  401000:\tendbr64", ""},
        {"  401000:\tADDPS  %XMM1,%XMM0", ""},
        {"  401000:\tcall   401020 <foo_bar>", "call"},
        {"  401000:\tcall   401020 <_init>", "call"},
        {"  401000:\txmm0 foo_bar _init r8 0x8 0xff aB Ab", ""},
        {"   4: R_X86_64_PLT32\tfoo-0x4", "foo"},
        {"1: \xC3\xA9" "addps", "addps"},                            // é ends the word before
        {"1: addps\xC3\xA9", "addps"},
        {"1: a b c de", "de"},
        {"1: x", ""},
        {"1:\tverylongwordwithoutanydigits", "verylongwordwithoutanydigits"},
        {"%s%n: addps", "addps"},
        {"", ""},
        {"ab", "ab"},
        {"_ab ab", "ab"},
    };
    for (const WordCase& c : cases)
        EXPECT_EQ(firstMnemonic(c.line), c.mnemonic) << testing::PrintToString(c.line);
}

// A line is a view into the reader's buffer, where the bytes after it are
// what an earlier read left: lowercase letters there must not lengthen the
// line's last word, nor make a one-letter word a mnemonic.
TEST(FirstMnemonic, StopsAtTheEndOfTheLineWhateverFollowsInMemory) {
    const std::vector<WordCase> cases = {
        {"1: x", ""}, {"x", ""}, {"1: a b", ""}, {"1: ab", "ab"}, {"1: 0x", ""},
    };
    for (const WordCase& c : cases) {
        for (const std::string after : {"y ", "yz "}) {
            const std::string buffer = c.line + after;
            EXPECT_EQ(firstMnemonic(std::string_view(buffer).substr(0, c.line.size())), c.mnemonic)
                << testing::PrintToString(c.line) << " followed by " << testing::PrintToString(after);
        }
    }
}

// The rules read plainly: words are maximal runs of [A-Za-z0-9_], and the
// first one made of two or more lowercase letters is the mnemonic.
std::string referenceMnemonic(std::string_view line) {
    auto isWord = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (!isWord(line[pos])) {
            ++pos;
            continue;
        }
        std::size_t start = pos;
        while (pos < line.size() && isWord(line[pos]))
            ++pos;
        std::string_view word = line.substr(start, pos - start);
        if (word.size() >= 2 && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == word.npos)
            return std::string(word);
    }
    return "";
}

// Two fields or more, split at White_Space, and a colon in the first.
bool referenceFilter(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    return first.find(':') != first.npos && !nextField(line, pos).empty();
}

// The word scan looks at 64 bytes at a time and the filter decides ASCII
// bytes without decoding: words and fields that reach across 16 and 64
// bytes, long words, and non-ASCII bytes anywhere must not change a result.
TEST(FirstMnemonic, FindsWordsAcrossEveryPositionOfTheWindows) {
    for (std::size_t offset = 0; offset < 140; ++offset) {
        for (std::size_t length : {1, 2, 3, 15, 16, 17, 63, 64, 65, 130}) {
            std::string word(length, 'q');
            std::string line = std::string(offset, '0') + ' ' + word + " ab";
            std::string expected = length >= 2 ? word : "ab";
            EXPECT_EQ(firstMnemonic(line), expected) << offset << " " << length;
            // A digit right after the lowercase run spoils the word.
            EXPECT_EQ(firstMnemonic(line.substr(0, offset + 1 + length) + "7 cd"), "cd")
                << offset << " " << length;
        }
    }
}

// The bytes at the borders of the word ranges, each piece placed after a
// colon and a run of blanks of every length up to 140, so that its bytes fall
// inside a 16-byte block and across the edges of 16-, 32- and 64-byte ones.
// A byte just outside a range, between Z and two words, must end both words;
// taken as a lowercase letter or another word character it would give no
// word or a longer one. A byte at the end of a range must join the word.
TEST(FirstMnemonic, ClassifiesTheBytesAtTheBordersOfTheWordRanges) {
    const std::vector<WordCase> pieces = {
        {"Z`ab`cd", "ab"},  // 0x60, before a
        {"Z{ab{cd", "ab"},  // 0x7B, after z
        {"Z@ab@cd", "ab"},  // 0x40, before A
        {"Z[ab[cd", "ab"},  // 0x5B, after Z
        {"Z/ab/cd", "ab"},  // 0x2F, before 0
        {"Z:ab:cd", "ab"},  // 0x3A, after 9
        {"Z^ab^cd", "ab"},  // 0x5E, before _
        {"Z\x7F" "ab\x7F" "cd", "ab"},
        {"Z\x80" "ab\x80" "cd", "ab"},
        {"Z\xE1" "ab\xE1" "cd", "ab"},  // the bytes of a, A, 0 and _ with the top bit set
        {"Z\xC1" "ab\xC1" "cd", "ab"},
        {"Z\xB0" "ab\xB0" "cd", "ab"},
        {"Z\xDF" "ab\xDF" "cd", "ab"},
        {"Z\xFF" "ab\xFF" "cd", "ab"},
        {"az", "az"},
        {"abAcd yx", "yx"},
        {"abZcd yx", "yx"},
        {"ab0cd yx", "yx"},
        {"ab9cd yx", "yx"},
        {"ab_cd yx", "yx"},
    };
    for (const WordCase& piece : pieces) {
        for (std::size_t blanks = 1; blanks <= 140; ++blanks) {
            std::string line = "1:" + std::string(blanks, ' ') + piece.line;
            EXPECT_EQ(firstMnemonic(line), piece.mnemonic) << testing::PrintToString(line);
            EXPECT_EQ(referenceMnemonic(line), piece.mnemonic) << testing::PrintToString(line);
            for (const auto& variant : listingScanClassifiers()) {
                const std::vector<std::string> log = outcomeOfBlock(line, variant.classify).log;
                ASSERT_EQ(log.size(), 2u) << variant.name << testing::PrintToString(line);
                EXPECT_EQ(log[1], piece.mnemonic) << variant.name << testing::PrintToString(line);
            }
        }
    }
}

TEST(ListingLine, AgreesWithThePlainRulesOnRandomLines) {
    const std::vector<std::string> pieces = {
        "a", "b", "z", "q", "A", "Z", "0", "9", "_", ":", " ", "\t", "\r", "\v", "\xC2\xA0",
        "\xA0", "\x85", "\xE2\x80\x83", "\xC3\xA9", "\xFF", std::string(1, '\0'), ",", "%",
        "addps", "mov", "ff", "x:", "401000:", std::string(40, 'k'), std::string(70, 'm'),
    };
    RandomPieces random(pieces, 11);
    for (int i = 0; i < 20000; ++i) {
        std::string line = random.text(40);
        ASSERT_EQ(firstMnemonic(line), referenceMnemonic(line)) << testing::PrintToString(line);
        ASSERT_EQ(isInstructionLine(line), referenceFilter(line)) << testing::PrintToString(line);
    }
}

}  // namespace
