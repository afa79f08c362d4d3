#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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
// the class, else zero. A byte of 0x80 or more is negative.
//
// One kernel classifies a block with any such type: byte by byte here (the
// plain twin, which the vector classifiers are tested against), and with
// SSE2 or AVX2 vectors (byte_classes_vector.h). `avx2Pays` says whether the
// tool's AVX2 classifier is faster enough on its inputs to be chosen where
// the processor has it, once per run; else x86-64 runs SSE2, which every
// x86-64 processor has, without a look at the processor.

inline constexpr std::size_t windowSize = 64;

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
// in a file built for AVX2 is that file's own (byte_classes_vector.h).
static constexpr std::uint64_t bitsBelow(std::size_t count) {
    return count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
}

// The bits of class `c` for the first min(length, 64) bytes of the block
// from byte `pos` on, which must be one of the block's bytes: two
// neighbouring windows joined, the shift in two steps so that it stays
// defined when `pos` falls on a window's start.
template <class Classes>
std::uint64_t classBits(const WindowMasks<Classes>* windows, std::size_t c, std::size_t pos,
                        std::size_t length) {
    const WindowMasks<Classes>* low = &windows[pos / windowSize];
    const unsigned down = pos % windowSize;
    return ((low[0][c] >> down) | (low[1][c] << 1 << (63 - down))) & bitsBelow(length);
}

// One byte as a vector of one lane, for the plain twin.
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

#if defined(__x86_64__)
// Defined by each tool, for its own classes, in a file compiled for that
// instruction set (byte_classes_sse2.h, byte_classes_avx2.h).
template <class Classes>
void classifyBytesSse2(const char* data, std::size_t size, WindowMasks<Classes>* windows);
template <class Classes>
void classifyBytesAvx2(const char* data, std::size_t size, WindowMasks<Classes>* windows);
#endif

// True when this processor, and its operating system, run AVX2 code.
bool processorHasAvx2();

// The vector classifier this processor runs for the tool's classes, or null
// on processors other than x86-64: there, masks made byte by byte cost more
// than the plain rules they stand for (opsieve's census 4.5 times, lapstat's
// 1.9 times as much), so a tool reads its lines one by one instead.
template <class Classes>
Classifier<Classes> vectorClassifier() {
#if defined(__x86_64__)
    if constexpr (Classes::avx2Pays)
        return processorHasAvx2() ? classifyBytesAvx2<Classes> : classifyBytesSse2<Classes>;
    else
        return classifyBytesSse2<Classes>;
#else
    return nullptr;
#endif
}
