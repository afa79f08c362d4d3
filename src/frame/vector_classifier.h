#pragma once

// The vector classifier, written once for every vector width. Only the
// instruction-set wrappers (sse2_classifier.h, avx2_classifier.h)
// include it, each from a file of a tool compiled for that instruction set.
// Nothing compiled here may be shared with code built for another one: the
// kernel has internal linkage, fills the windows through a plain array,
// calls bitsBelow (static) and the wrappers' movemask intrinsics (which GCC
// always inlines), and instantiates the tool's `of` and std::array only for
// the wrapper's own vector type.
//
// A `Vector` names a GCC vector type of signed bytes (`Bytes`) and `signs`,
// the mask of the bytes' sign bits.

#include "window_masks.h"

// Internal linkage on purpose, for the reason above.
namespace {  // NOLINT(cert-dcl59-cpp)

template <class Vector, class Classes>
struct VectorClassify {
    using Bytes = typename Vector::Bytes;
    static constexpr std::size_t width = sizeof(Bytes);

    // A window's bytes, all to be read; the bits of `keep` are kept.
    static WindowMasks<Classes> window(const char* bytes, std::uint64_t keep) {
        std::uint64_t masks[Classes::count] = {};
        for (std::size_t at = 0; at < windowSize; at += width) {
            Bytes v;
            __builtin_memcpy(&v, bytes + at, sizeof v);
            const auto tests = Classes::of(v);
            for (std::size_t c = 0; c < Classes::count; ++c)
                masks[c] |= Vector::signs(tests[c]) << at;
        }
        WindowMasks<Classes> kept;
        for (std::size_t c = 0; c < Classes::count; ++c)
            masks[c] &= keep;
        __builtin_memcpy(&kept, masks, sizeof kept);
        return kept;
    }

    // The last, partial window is copied into a window of its own, and the
    // bits past the end are cleared: the one place that knows of it.
    static void classify(const char* data, std::size_t size, WindowMasks<Classes>* windows) {
        std::size_t base = 0;
        for (; base + windowSize <= size; base += windowSize)
            *windows++ = window(data + base, ~std::uint64_t(0));
        if (base < size) {
            char last[windowSize] = {};
            __builtin_memcpy(last, data + base, size - base);
            *windows++ = window(last, bitsBelow(size - base));
        }
        *windows = WindowMasks<Classes>{};
    }
};

}  // namespace
