#include "line_kind.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The masks below number the bytes of a word from its lowest byte up, as a
// little-endian processor loads them (x86-64, the tools' platform).
static_assert(std::endian::native == std::endian::little);

// The `n` bytes at `p` (n = 4 or 8) as one number, the first byte lowest.
template <std::size_t n>
std::uint64_t load(const char* p) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, p, n);
    return bytes;
}

// A word of up to eight bytes as load reads it.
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
            // "median:" as two overlapping words: "medi" and "ian:".
            median = median || (colon == 6 && load<4>(line.data()) == wordBytes("medi") &&
                                load<4>(line.data() + 3) == wordBytes("ian:"));
            return false;
        }
        const std::uint64_t last8 = load<8>(line.data() + colon - 7);
        if (last8 == wordBytes("op spin:") && colon >= 9 && line[colon - 9] == 'L' &&
            line[colon - 8] == 'o')
            return true;
        average = average || last8 == wordBytes("average:");
        median = median || last8 >> 8 == wordBytes("median:");
        return false;
    }

    // Takes the colons of `mask`, bit i for the byte at block + i; true when
    // one of them closes "Loop spin:".
    bool takeColons(std::string_view line, std::size_t block, std::uint64_t mask) {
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

// Bit i set where byte i of `word` (as load gives it) is a colon: the
// colons become zero bytes, each zero byte and only those get their top bit
// set, and one multiplication gathers the eight top bits into the top byte.
unsigned colonMask8(std::uint64_t word) {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
    const std::uint64_t x = word ^ 0x3a3a3a3a3a3a3a3a;
    const std::uint64_t zero = ~(((x & low7) + low7) | x | low7);
    return unsigned(((zero >> 7) * 0x0102040810204080) >> 56);
}

// The kind by the first rule that holds, once the colons are taken.
LineKind kindOf(const ColonMarks& marks, bool runMarker) {
    if (runMarker)
        return LineKind::runMarker;
    if (marks.average)
        return LineKind::valueLine;
    if (marks.median)
        return LineKind::medianLine;
    return marks.anyColon ? LineKind::withColon : LineKind::colonFree;
}

}  // namespace

// The three marker texts all end in a colon, so the colons of the line are
// the only places to look at. They are found in blocks of sixteen bytes; the
// rest of a line of sixteen bytes or more is taken as its last sixteen
// bytes, with the colons already seen masked off. A shorter line is taken
// as two blocks of eight (or four) bytes, its first and its last, which
// overlap in the same way, and a line of three bytes or fewer byte by byte.
// An empty line, a quarter of a job output, is done with first.
LineKind classifyLine(std::string_view line) {
    ColonMarks marks;
    const char* data = line.data();
    const std::size_t size = line.size();
    bool runMarker = false;
    if (size == 0)
        return LineKind::colonFree;
    if (size >= 16) {
        std::size_t block = 0;
        for (; block + 16 <= size && !runMarker; block += 16)
            runMarker = marks.takeColons(line, block, colonMask16(data + block));
        const std::size_t tail = size - 16;
        const unsigned seen = unsigned(block - tail);
        if (block < size && !runMarker)
            runMarker = marks.takeColons(line, tail, colonMask16(data + tail) >> seen << seen);
    } else if (size >= 8) {
        const unsigned seen = unsigned(16 - size);
        runMarker = marks.takeColons(line, 0, colonMask8(load<8>(data))) ||
                    marks.takeColons(line, size - 8,
                                     colonMask8(load<8>(data + size - 8)) >> seen << seen);
    } else if (size >= 4) {
        const unsigned seen = unsigned(8 - size);
        const unsigned mask = colonMask8(load<4>(data) | load<4>(data + size - 4) << 32);
        runMarker = marks.takeColons(line, 0, mask & 0xF) ||
                    marks.takeColons(line, size - 4, mask >> 4 >> seen << seen);
    } else {
        for (std::size_t i = 0; i < size && !runMarker; ++i)
            runMarker = line[i] == ':' && marks.takeColon(line, i);
    }
    return kindOf(marks, runMarker);
}

LineKind classifyByColons(std::string_view line, std::uint64_t colons) {
    ColonMarks marks;
    const bool runMarker = marks.takeColons(line, 0, colons);
    return kindOf(marks, runMarker);
}
