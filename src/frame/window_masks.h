#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

// What the bytes of a piece of text are to a tool, as bit masks over windows
// of 64 bytes: bit i of a window's mask stands for byte i of the window.
//
// A tool names its byte classes in a type of its own:
//
//     struct Classes {
//         enum : std::size_t { feed, colon, count };
//         template <class Bytes> static std::array<Bytes, count> of(Bytes b);
//         static constexpr bool avx2Pays = false;
//     };
//
// `of` tests a GCC vector of signed bytes, written once for every width with
// ==, <, >=, & and |: each lane of a test is all ones where the byte is of
// the class, else zero. A byte of 0x80 or more is negative. A classifier
// (plain_classifier.h, vector_classifier.h) fills the windows;
// classifier_choice.h picks the one a run uses.

inline constexpr std::size_t windowSize = 64;

// A window's mask is one 64-bit word: the 63s and 64s of the mask code
// (a window's last bit, a shift by a whole window) are windowSize's.
static_assert(windowSize == std::numeric_limits<std::uint64_t>::digits,
              "one bit of a 64-bit mask per byte of a window");

template <class Classes>
using WindowMasks = std::array<std::uint64_t, Classes::count>;

// Classifies the `size` bytes at `data` into windows[0] (bytes 0 to 63),
// windows[1] (64 to 127) and so on, and clears the window after the last:
// (size + 63) / 64 + 1 windows are written, so room for size / 64 + 2 is
// always enough. Reads no byte outside the `size`; bits past the end are
// clear in every mask.
template <class Classes>
using Classifier = void (*)(const char* data, std::size_t size, WindowMasks<Classes>* windows);

// The bits below `count` (all of them from 64 on). Static, so that the copy
// in a file built for AVX2 is that file's own (vector_classifier.h).
static constexpr std::uint64_t bitsBelow(std::size_t count) {
    return count >= windowSize ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
}
