#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit i of the result is set when byte i of the `count` bytes at `data` is a
// line feed; bits from `count` on are clear. `count` is at most 64, but 64
// bytes from `data` must be readable: the line reader keeps that many spare
// bytes after its buffer so that a window never has to be cut short.
std::uint64_t lineFeedMask(const char* data, std::size_t count);

// The same, byte by byte: the reference for the vector version, and the one
// used where there are no vector instructions.
std::uint64_t lineFeedMaskPlain(const char* data, std::size_t count);

inline std::uint64_t lineFeedMask(const char* data, std::size_t count) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int at = 0; at < 64; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        mask |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)))) << at;
    }
    return count >= 64 ? mask : mask & ((std::uint64_t(1) << count) - 1);
#else
    return lineFeedMaskPlain(data, count);
#endif
}
