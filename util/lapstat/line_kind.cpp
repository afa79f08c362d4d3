#include "line_kind.h"

#include <bit>
#include <cstdint>
#include <cstring>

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
// the only places to look at. The tool finds them for a whole buffer at once
// (classifyByColons); this is for a line on its own.
LineKind classifyLine(std::string_view line) {
    ColonMarks marks;
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
         colon = line.find(':', colon + 1))
        if (marks.takeColon(line, colon))
            return LineKind::runMarker;
    return kindOf(marks, false);
}

LineKind classifyByColons(std::string_view line, std::uint64_t colons) {
    ColonMarks marks;
    const bool runMarker = marks.takeColons(line, 0, colons);
    return kindOf(marks, runMarker);
}
