// The mask scan against the plain rules: the classifiers byte for byte, and
// the census over blocks of lines against handleListingLine line by line.

#include "line_reader.h"
#include "scan_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

bool operator==(const WindowClasses& a, const WindowClasses& b) {
    // All six masks count, so a variant that gets a single class wrong fails.
    return a.feed == b.feed && a.space == b.space && a.colon == b.colon && a.lower == b.lower &&
           a.word == b.word && a.high == b.high;
}

// Bytes from every class, and the bytes next to each range's ends.
std::string randomBytes(std::mt19937& random, std::size_t size) {
    // The NUL is appended on its own because one inside the literal would cut the string short
    // there. As for neighbours, 0x08 and 0x0E enclose the run from tab to carriage return, and `
    // and { enclose a to z.
    static const std::string alphabet = std::string("\n\t\v\f\r :az`{AZ@[09/:_\x7f\x80\xff\xc2\xa0") +
                                        std::string(1, '\0') + "\x08\x0e\x1f!";
    // Both bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string bytes(size, ' ');
    for (char& byte : bytes)
        byte = alphabet[pick(random)];
    return bytes;
}

TEST(ClassifyBytes, EveryVariantAgreesWithThePlainClassifier) {
    std::mt19937 random(7);
    std::vector<std::size_t> sizes;
    // Up to 200, every remainder modulo 64 occurs after zero, one and two full windows.
    for (std::size_t size = 0; size <= 200; ++size)
        sizes.push_back(size);
    for (std::size_t size : {4095, 4096, 65535, 65536})
        sizes.push_back(size);
    for (const Variant& variant : variants()) {
        // Running instructions the processor lacks would kill the whole test program, so such a
        // variant is skipped with a note.
        if (!variant.runsHere) {
            std::cout << "[ SKIPPED  ] the " << variant.name << " classifier: this processor lacks it\n";
            continue;
        }
        for (std::size_t size : sizes) {
            // The bytes sit at the very end of their allocation, so that a
            // read past them is caught by the address sanitizer.
            std::string bytes = randomBytes(random, size);
            // A std::string keeps a NUL after its bytes, which would hide a read one past the end.
            std::vector<char> exact(bytes.begin(), bytes.end());
            // Every bit starts set, so a window that a variant leaves unwritten differs from the
            // plain result.
            std::vector<WindowClasses> expected(size / 64 + 2, WindowClasses{~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL, ~0ULL});
            std::vector<WindowClasses> got = expected;
            classifyBytesPlain(exact.data(), size, expected.data());
            variant.classify(exact.data(), size, got.data());
            // Full and partial windows, plus the clear one that ends them: 0 bytes give 1, 64 give
            // 2, 65 give 3.
            std::size_t written = (size + 63) / 64 + 1;
            for (std::size_t w = 0; w < written; ++w)
                ASSERT_TRUE(got[w] == expected[w]) << variant.name << " size " << size << " window " << w;
            // The loop has already matched got to expected, so this covers the variant too.
            EXPECT_TRUE(expected[written - 1] == WindowClasses{}) << "the window after the last is clear";
        }
    }
}

// The lines of a block as the line reader would hand them out one by one.
Outcome linesOneByOne(const std::string& block) {
    // Built on the first call and shared by the thousands of blocks that follow.
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    std::size_t start = 0;
    // Each feed ends a line, and the check after the loop adds a last line without one. Thus "\n"
    // is one empty line, "" is none, and a final feed starts no further line.
    for (std::size_t feed; (feed = block.find('\n', start)) != std::string::npos; start = feed + 1)
        handleListingLine(withoutCarriageReturn(std::string_view(block).substr(start, feed - start)),
                          simdInstr, census, captured.log());
    if (start < block.size())
        handleListingLine(withoutCarriageReturn(std::string_view(block).substr(start)), simdInstr,
                          census, captured.log());
    return {census.simd, census.total, captured.messages()};
}

// A failed ASSERT leaves only this function, so the caller goes on with its next block.
void expectSameOutcome(const std::string& block) {
    const Outcome expected = linesOneByOne(block);
    for (const Variant& variant : variants()) {
        if (!variant.runsHere)
            continue;
        const Outcome got = asOneBlock(block, variant.classify);
        ASSERT_EQ(got.simd, expected.simd) << variant.name << testing::PrintToString(block);
        ASSERT_EQ(got.total, expected.total) << variant.name << testing::PrintToString(block);
        ASSERT_EQ(got.log, expected.log) << variant.name << testing::PrintToString(block);
    }
}

TEST(ListingScanner, CountsAndLogsAsTheLinesOneByOne) {
    // Several rows aim at window edges, counted from the block's start: "1: " and 61 q's end
    // exactly at byte 64, 200 k's fill two whole windows, and 63 zeros put the colon on a window's
    // last byte.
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

// Lines from pieces that put words, fields, colons, carriage returns and
// non-ASCII bytes at every position of the 64-byte windows.
TEST(ListingScanner, AgreesWithTheLinesOneByOneOnRandomBlocks) {
    // The 70 m's are longer than a window, so that word always crosses an edge. The feed is listed
    // twice to make line ends more frequent.
    const std::vector<std::string> pieces = {
        "a", "b", "z", "q", "A", "Z", "0", "9", "_", ":", " ", "\t", "\r", "\v", "\xC2\xA0",
        "\xA0", "\x85", "\xE2\x80\x83", "\xC3\xA9", "\xFF", std::string(1, '\0'), ",", "%",
        "addps", "mov", "ff", "x:", "401000:", "\n", "\n", "\r\n", "`", "{", "@", "[", "/",
        std::string(40, 'k'), std::string(70, 'm'), std::string(63, ' '),
    };
    // The fixed seed makes a failing block come up again on the next run.
    std::mt19937 random(13);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 120);
    for (int i = 0; i < 3000; ++i) {
        std::string block;
        for (int n = count(random); n > 0; --n)
            block += pieces[piece(random)];
        expectSameOutcome(block);
    }
}

}  // namespace
