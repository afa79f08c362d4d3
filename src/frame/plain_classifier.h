#pragma once

#include "window_masks.h"

// The plain twin of the vector classifiers: the same windows, byte by byte.
// The vector classifiers are tested against it; no tool runs it.

// One byte as a vector of one lane.
using OneByte = signed char __attribute__((vector_size(1)));

template <class Classes>
void classifyBytesPlain(const char* data, std::size_t size, WindowMasks<Classes>* windows) {
    for (std::size_t base = 0; base < size; base += windowSize) {
        WindowMasks<Classes> masks{};
        for (std::size_t i = 0; i < windowSize && base + i < size; ++i) {
            const OneByte byte = {static_cast<signed char>(data[base + i])};
            const auto tests = Classes::of(byte);
            for (std::size_t c = 0; c < Classes::count; ++c)
                masks[c] |= std::uint64_t(tests[c][0] != 0) << i;
        }
        *windows++ = masks;
    }
    *windows = WindowMasks<Classes>{};
}
