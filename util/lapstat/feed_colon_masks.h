#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The line feeds and the colons of 64 bytes, as bit masks: bit i stands for
// byte i. Every line that matters to lapstat holds a colon, and the kind of
// a line is read at its colons: one pass over a block of lines finds where
// the lines end and where to look in each.
struct FeedColonMasks {
    std::uint64_t feeds = 0;
    std::uint64_t colons = 0;
};

// The masks of the 64 bytes at `data`, all of which must be readable.
FeedColonMasks feedColonMasks(const char* data);

// The same, byte by byte: the twin the vector version is tested against,
// and the one used where there are no vector instructions.
FeedColonMasks feedColonMasksPlain(const char* data);

inline FeedColonMasks feedColonMasks(const char* data) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':');
    FeedColonMasks masks;
    for (int at = 0; at < 64; at += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        masks.feeds |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)))) << at;
        masks.colons |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, colon))))
                        << at;
    }
    return masks;
#else
    return feedColonMasksPlain(data);
#endif
}
