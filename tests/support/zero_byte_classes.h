#pragma once

// A class that is true on a zero byte. No class of either tool is, and the
// vector classifiers read a last, partial window from a copy padded with
// zero bytes: only such a class shows whether they clear the bits past the
// end, as the plain twin never sets them.

#include <array>
#include <cstddef>

struct ZeroByteClasses {
    enum : std::size_t { feed, zero, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        return {b == '\n', b == 0};
    }

    // So that the AVX2 classifier is tested too, where the processor has it.
    static constexpr bool avx2Pays = true;
};
