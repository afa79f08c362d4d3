#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Bit i of the result is set when byte i of the 64 bytes at `data` equals
// `byte`. All 64 bytes must be readable.
std::uint64_t byteMask(const char* data, char byte);

// The same, byte by byte: the reference for the vector version, and the one
// used where there are no vector instructions.
std::uint64_t byteMaskPlain(const char* data, char byte);

inline std::uint64_t byteMask(const char* data, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    std::uint64_t mask = 0;
    for (int at = 0; at < 64; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        mask |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))) << at;
    }
    return mask;
#else
    return byteMaskPlain(data, byte);
#endif
}
