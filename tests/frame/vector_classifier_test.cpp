// The vector classifiers on a class that is true on a zero byte: the bits
// past the end of the last window must be clear although the bytes the
// kernel reads there are zero bytes.

#include "classifiers_agree.h"
#include "zero_byte_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A block of zero bytes only: the zero mask of the last window holds
// exactly the bits of the bytes that are there, for every size of a last
// window and for a block of whole windows.
TEST(VectorClassifiers, ClearTheBitsPastTheEndOnAClassTrueOnAZeroByte) {
    for (const NamedClassifier<ZeroByteClasses>& variant : classifiersHere<ZeroByteClasses>()) {
        for (std::size_t size = 1; size <= 3 * windowSize; ++size) {
            const std::vector<char> zeros(size, '\0');
            std::vector<WindowMasks<ZeroByteClasses>> windows(size / windowSize + 2);
            variant.classify(zeros.data(), size, windows.data());
            const std::size_t last = (size - 1) / windowSize;
            EXPECT_EQ(windows[last][ZeroByteClasses::zero], bitsBelow(size - last * windowSize))
                << variant.name << ", " << size << " zero bytes: a bit past the end is set "
                << "in the last window";
            EXPECT_EQ(windows[last + 1], WindowMasks<ZeroByteClasses>{})
                << variant.name << ", " << size << " zero bytes: the window after the last";
        }
    }
}

TEST(VectorClassifiers, AgreeWithThePlainTwinOnBlocksWithZeroBytes) {
    expectEveryClassifierAgrees<ZeroByteClasses>(std::string("\0\0\0\na", 5));
}

}  // namespace
