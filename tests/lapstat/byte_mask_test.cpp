/*
 * Checks byteMask, which turns a 64-byte window into 64 bits with bit i set where byte i equals
 * the wanted one. Random windows compare it with byteMaskPlain, and one fixed window compares it
 * with bits written out by hand.
 */
#include "byte_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Every byte value wanted, in windows of every byte value: the vector
// version against the byte-by-byte one.
TEST(ByteMask, AgreesWithThePlainMaskForEveryByte) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 200; ++round) {
        std::string window(64, '\0');
        // Every fourth round draws only bytes 0 to 2, so matches crowd the window; otherwise a
        // given byte turns up about once in four windows.
        for (char& c : window)
            c = static_cast<char>(value(random) % (round % 4 == 0 ? 3 : 256));
        for (int wanted = 0; wanted < 256; ++wanted) {
            const char byte = static_cast<char>(wanted);
            ASSERT_EQ(byteMask(window.data(), byte), byteMaskPlain(window.data(), byte))
                << "byte " << wanted << " in " << testing::PrintToString(window);
        }
    }
}

TEST(ByteMask, SetsTheBitOfEachPlace) {
    std::string window(64, 'x');
    // Both ends of the window and both sides of a 16-byte boundary.
    window[0] = '\n';
    window[15] = '\n';
    window[16] = '\n';
    window[63] = '\n';
    EXPECT_EQ(byteMask(window.data(), '\n'),
              (1ULL << 0) | (1ULL << 15) | (1ULL << 16) | (1ULL << 63));
    // The window holds only these two values, so their masks are complements.
    EXPECT_EQ(byteMask(window.data(), 'x'), ~byteMask(window.data(), '\n'));
}

}  // namespace
