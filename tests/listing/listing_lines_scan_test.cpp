// The mask scan against the plain rules: the classifiers byte for byte, and
// the census over blocks of lines against handleListingLine line by line.

#include "block_lines.h"
#include "listing_lines.h"
#include "random_pieces.h"
#include "classifiers_agree.h"
#include "listing_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Bytes from every class, and the bytes next to each range's ends.
TEST(ListingClasses, EveryClassifierAgreesWithThePlainTwin) {
    expectEveryClassifierAgrees<ListingClasses>(
        std::string("\n\t\v\f\r :az`{AZ@[09/:_\x7f\x80\xff\xc2\xa0") + std::string(1, '\0') +
        "\x08\x0e\x1f!");
}

// The lines of a block as the line reader would hand them out one by one.
ListingOutcome linesOneByOne(const std::string& block) {
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    for (BlockLines lines(block); !lines.done();)
        handleListingLine(lines.next().text, simdInstr, census, captured.log());
    return {census.simd, census.total, captured.messages()};
}

void expectSameOutcome(const std::string& block) {
    const ListingOutcome expected = linesOneByOne(block);
    for (const auto& variant : listingScanClassifiers()) {
        const ListingOutcome got = outcomeOfBlock(block, variant.classify);
        ASSERT_EQ(got.simd, expected.simd) << variant.name << testing::PrintToString(block);
        ASSERT_EQ(got.total, expected.total) << variant.name << testing::PrintToString(block);
        ASSERT_EQ(got.log, expected.log) << variant.name << testing::PrintToString(block);
    }
}

TEST(ListingScanner, CountsAndLogsAsTheLinesOneByOne) {
    const std::vector<std::string> blocks = {
        "",
        "\n",
        "\r\n\r",
        "dump:     file format elf64-x86-64\n\n\nDisassembly of section .text:\n",
        "  401008:\t66 0f fe c4          \tpaddd  %xmm4,%xmm0\n"
        "  40100c:\t66 0f 74 c8          \tpcmpeqb %xmm0,%xmm1\r\n"
        "  401010:\tf2 0f 58 c2          \taddsd  %xmm2,%xmm0",
        "  401000:\xC2\xA0" "addps\n  401000:\xA0" "addps\n\xC2\xA0\xC2\xA0" "1:\tnop\n",
        "x: y\na:b c\n:x y\n  401000:\n  401000:   \t \n1:\xe3\x80\x80\n",
        "1: x{y\n1: a[b\n1: q@r\n1: p`q\n1: m/n\n1: s:t\n1: ab_\n1: ab1 cd\n",
        "1: " + std::string(61, 'q') + " ab\n1: " + std::string(62, '0') + " ab\n",
        "1: " + std::string(200, 'k') + "\n" + std::string(70, ' ') + "1: addps\n",
        std::string(63, '0') + ": addps\n" + std::string(64, '0') + ": addps\n",
    };
    for (const std::string& block : blocks)
        expectSameOutcome(block);
}

// The last line of the file has no line feed, and in the buffer the bytes
// after it are what an earlier read left, here lowercase letters: wherever
// its one-letter word falls in the windows, with each classifier and with
// none, it is no mnemonic.
TEST(ListingScanner, StopsAtTheEndOfTheBlockWhateverFollowsInMemory) {
    for (std::size_t blanks = 1; blanks <= 130; ++blanks) {
        const std::string last = "a:" + std::string(blanks, ' ') + "x";
        const std::string block = "  401000:\tnop\n" + last;
        const std::string buffer = block + "y\n";
        for (const auto& variant : listingScanClassifiers()) {
            const ListingOutcome got =
                outcomeOfBlock(std::string_view(buffer).substr(0, block.size()), variant.classify);
            EXPECT_EQ(got.total, 1) << variant.name << testing::PrintToString(last);
            EXPECT_EQ(got.log, (std::vector<std::string>{"  401000:\tnop", "nop", last}))
                << variant.name;
        }
    }
}

// Lines from pieces that put words, fields, colons, carriage returns and
// non-ASCII bytes at every position of the 64-byte windows.
TEST(ListingScanner, AgreesWithTheLinesOneByOneOnRandomBlocks) {
    const std::vector<std::string> pieces = {
        "a", "b", "z", "q", "A", "Z", "0", "9", "_", ":", " ", "\t", "\r", "\v", "\xC2\xA0",
        "\xA0", "\x85", "\xE2\x80\x83", "\xC3\xA9", "\xFF", std::string(1, '\0'), ",", "%",
        "addps", "mov", "ff", "x:", "401000:", "\n", "\n", "\r\n", "`", "{", "@", "[", "/",
        std::string(40, 'k'), std::string(70, 'm'), std::string(63, ' '),
    };
    RandomPieces random(pieces, 13);
    for (int i = 0; i < 3000; ++i)
        expectSameOutcome(random.text(120));
}

}  // namespace
