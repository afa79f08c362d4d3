#pragma once

#include <cstddef>
#include <cstdint>

// What the bytes of a piece of a listing are to the line split, the filter
// and the word scan, as bit masks over 64 bytes: bit i stands for byte i of
// the 64. Bits past the end of the bytes classified are clear in every mask.
struct WindowClasses {
    std::uint64_t feed = 0;   // line feed
    std::uint64_t space = 0;  // ASCII white space: tab, line feed, VT, FF, CR, blank
    std::uint64_t colon = 0;
    std::uint64_t lower = 0;  // a to z
    std::uint64_t word = 0;   // A to Z, a to z, 0 to 9 and _
    std::uint64_t high = 0;   // 0x80 or more: part of a non-ASCII character, or invalid
};

// Classifies the `size` bytes at `data` into windows[0] (bytes 0 to 63),
// windows[1] (64 to 127) and so on, and clears the window after the last:
// size / 64 + 2 windows are written. Reads no byte outside the `size`.
using ClassifyBytes = void (*)(const char* data, std::size_t size, WindowClasses* windows);

// Byte by byte: the twin the vector versions are tested against, and the
// classifier of processors other than x86-64.
void classifyBytesPlain(const char* data, std::size_t size, WindowClasses* windows);

#if defined(__x86_64__)
// Sixteen bytes at a time with SSE2, which every x86-64 processor has.
void classifyBytesSse2(const char* data, std::size_t size, WindowClasses* windows);

// Thirty-two bytes at a time with AVX2: only where processorHasAvx2().
void classifyBytesAvx2(const char* data, std::size_t size, WindowClasses* windows);
#endif

// True when this processor, and its operating system, run AVX2 code.
bool processorHasAvx2();

// The fastest classifier this processor runs.
ClassifyBytes fastestClassifier();
