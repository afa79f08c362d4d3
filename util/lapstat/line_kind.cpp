#include "line_kind.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The eight bytes at `p` as one number, the first byte lowest.
std::uint64_t load8(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big)
        bytes = __builtin_bswap64(bytes);
    return bytes;
}

// A word of up to eight bytes as load8 reads it.
constexpr std::uint64_t wordBytes(std::string_view word) {
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < word.size(); ++i)
        bytes |= std::uint64_t(static_cast<unsigned char>(word[i])) << (8 * i);
    return bytes;
}

// The marks of the colons met so far. Each colon is judged by the eight
// bytes that end with it, which hold all of "average:" and "median:" and
// the end of "Loop spin:".
struct ColonMarks {
    bool anyColon = false;
    bool average = false;
    bool median = false;

    // Takes the colon at `colon`; true when it closes "Loop spin:".
    bool takeColon(std::string_view line, std::size_t colon) {
        anyColon = true;
        if (colon < 7) {
            median = median || (colon == 6 && line.starts_with("median"));
            return false;
        }
        const std::uint64_t last8 = load8(line.data() + colon - 7);
        if (last8 == wordBytes("op spin:") && colon >= 9 && line[colon - 9] == 'L' &&
            line[colon - 8] == 'o')
            return true;
        average = average || last8 == wordBytes("average:");
        median = median || last8 >> 8 == wordBytes("median:");
        return false;
    }

    // Takes the colons of `mask`, bit i for the byte at block + i; true when
    // one of them closes "Loop spin:".
    bool takeColons(std::string_view line, std::size_t block, unsigned mask) {
        for (; mask != 0; mask &= mask - 1)
            if (takeColon(line, block + std::size_t(std::countr_zero(mask))))
                return true;
        return false;
    }
};

// Bit i set where byte i of the 16 at `data` is a colon.
unsigned colonMask16(const char* data) {
#if defined(__SSE2__)
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(':'))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= unsigned(data[i] == ':') << i;
    return mask;
#endif
}

}  // namespace

// The three marker texts all end in a colon, so the colons of the line are
// the only places to look at. They are found sixteen bytes at a time; the
// rest of a line of sixteen bytes or more is taken as its last sixteen
// bytes, with the colons already seen masked off, and a shorter line byte by
// byte.
LineKind classifyLine(std::string_view line) {
    ColonMarks marks;
    const std::size_t size = line.size();
    std::size_t block = 0;
    for (; block + 16 <= size; block += 16)
        if (marks.takeColons(line, block, colonMask16(line.data() + block)))
            return LineKind::runMarker;
    if (block < size && size >= 16) {
        const std::size_t tail = size - 16;
        const unsigned seen = unsigned(block - tail);
        if (marks.takeColons(line, tail, colonMask16(line.data() + tail) >> seen << seen))
            return LineKind::runMarker;
    } else {
        for (; block < size; ++block)
            if (line[block] == ':' && marks.takeColon(line, block))
                return LineKind::runMarker;
    }
    if (marks.average)
        return LineKind::valueLine;
    if (marks.median)
        return LineKind::medianLine;
    return marks.anyColon ? LineKind::withColon : LineKind::colonFree;
}
