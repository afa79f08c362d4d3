// The plain byte classifier and the reading of masks at any position: the
// twin that each tool's vector classifiers are held to.

#include "block_masks.h"
#include "plain_classifier.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Two classes that no byte shares, so a bit in the wrong mask shows up; count comes last and so
// equals the number of masks in a window.
struct TestClasses {
    enum : std::size_t { digit, high, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        // b < 0 holds for bytes 0x80 to 0xff only while Bytes is signed: '\x80' is then -128.
        return {(b >= '0') & (b <= '9'), b < 0};
    }
};

using Masks = WindowMasks<TestClasses>;

// Every mask starts as all ones, so a window the classifier fails to write cannot pass for a clear
// one. The size leaves room for the clear window after the last: 130 bytes give 130 / 64 + 2 = 4
// windows.
std::vector<Masks> classify(const std::string& bytes) {
    Masks unwritten;
    unwritten.fill(~std::uint64_t(0));
    std::vector<Masks> windows(bytes.size() / windowSize + 2, unwritten);
    classifyBytesPlain<TestClasses>(bytes.data(), bytes.size(), windows.data());
    return windows;
}

TEST(ClassifyBytesPlain, SetsTheBitOfEachByteOfAClass) {
    std::string bytes(130, 'x');
    // Bytes 0 and 63 are the two ends of the first window, and byte 64 opens the second.
    bytes[0] = '0';
    bytes[63] = '9';
    bytes[64] = '\x80';
    bytes[129] = '\xff';
    const std::vector<Masks> windows = classify(bytes);
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0][TestClasses::digit], std::uint64_t(1) | std::uint64_t(1) << 63);
    EXPECT_EQ(windows[0][TestClasses::high], 0u);
    EXPECT_EQ(windows[1][TestClasses::high], 1u);
    EXPECT_EQ(windows[2][TestClasses::high], 2u) << "byte 129 is bit 1 of the third window";
    EXPECT_EQ(windows[3], Masks{}) << "the window after the last is clear";
}

TEST(ClassifyBytesPlain, WritesOneClearWindowForNoBytes) {
    const std::vector<Masks> windows = classify("");
    EXPECT_EQ(windows[0], Masks{});
}

// Every class bit read at every position and length against the bytes.
TEST(ClassBits, JoinsNeighbouringWindowsAtAnyPosition) {
    std::string bytes;
    // The pattern repeats every 21 bytes, which does not divide 64, so neighbouring windows hold
    // different masks and reading the wrong one is noticed.
    for (int i = 0; i < 200; ++i)
        bytes += i % 3 == 0 || i % 7 == 0 ? '5' : 'x';
    const std::vector<Masks> windows = classify(bytes);
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        // Length 0 must give no bits. Length 64 at position 10 takes bits 10 to 63 of one window
        // and 0 to 9 of the next.
        for (std::size_t length = 0; length <= 64 && pos + length <= bytes.size(); ++length) {
            std::uint64_t expected = 0;
            for (std::size_t i = 0; i < length; ++i)
                expected |= std::uint64_t(bytes[pos + i] == '5') << i;
            ASSERT_EQ(classBits<TestClasses>(windows.data(), TestClasses::digit, pos, length),
                      expected)
                << "pos " << pos << " length " << length;
        }
    }
}

}  // namespace
