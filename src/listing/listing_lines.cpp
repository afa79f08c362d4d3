#include "listing_lines.h"

#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

// ---- The block scan, where a line starts

namespace {

bool isSet(std::uint64_t mask, unsigned position) {
    return ((mask >> position) & 1) != 0;
}

unsigned lowestBit(std::uint64_t mask) {
    return static_cast<unsigned>(std::countr_zero(mask));
}

// The bit of a window's last byte.
constexpr unsigned lastBit = windowSize - 1;

enum class Filter { instruction, other, undecided };

// The filter from a line's first 64 bytes, where ASCII white space alone
// splits the fields. Undecided when a byte >= 0x80 stands where a field
// begins or ends, or a field reaches past the 64 bytes.
Filter filterFromMasks(std::uint64_t space, std::uint64_t colon, std::uint64_t high,
                       std::size_t size) {
    const Filter lineEnds = size <= windowSize ? Filter::other : Filter::undecided;
    const std::uint64_t nonSpace = ~space & bitsBelow(size);
    if (nonSpace == 0)
        return lineEnds;
    const unsigned fieldStart = lowestBit(nonSpace);
    if (isSet(high, fieldStart))
        return Filter::undecided;
    const std::uint64_t fieldEnds = (space | high) & ~bitsBelow(fieldStart + 1);
    if (fieldEnds == 0)
        return lineEnds;  // one field, to the end of the line
    const unsigned fieldEnd = lowestBit(fieldEnds);
    if (isSet(high, fieldEnd))
        return Filter::undecided;
    if ((colon & bitsBelow(fieldEnd) & ~bitsBelow(fieldStart)) == 0)
        return Filter::other;
    const std::uint64_t second = nonSpace & ~bitsBelow(fieldEnd + 1);
    if (second == 0)
        return lineEnds;
    return isSet(high, lowestBit(second)) ? Filter::undecided : Filter::instruction;
}

}  // namespace

bool isInstructionLineAt(const BlockMasks<ListingClasses>& masks, std::string_view line,
                         std::size_t pos) {
    const std::size_t size = line.size();
    Filter filter = filterFromMasks(masks.bits(ListingClasses::space, pos, size),
                                    masks.bits(ListingClasses::colon, pos, size),
                                    masks.bits(ListingClasses::high, pos, size), size);
    return filter == Filter::undecided ? isInstructionLine(line) : filter == Filter::instruction;
}

// The mnemonic is the first lowercase run that has a non-word byte (or the
// line's start) before it, a non-word byte after it, and two or more bytes.
// Adding a run's first bit to the lowercase mask carries through the run and
// sets the bit right after it, so one addition finds where every run that
// starts well ends, all runs of a window at once. A run that reaches the end
// of the window goes to the plain scan, from the run's start, which follows a
// non-word byte as a line's start does.
std::string_view mnemonicAt(const BlockMasks<ListingClasses>& masks, std::string_view line,
                            std::size_t pos) {
    bool wordBefore = false;  // the byte before the window is a word character
    for (std::size_t base = 0; base < line.size(); base += windowSize) {
        const std::size_t left = line.size() - base;
        const std::uint64_t lower = masks.bits(ListingClasses::lower, pos + base, left);
        const std::uint64_t word = masks.bits(ListingClasses::word, pos + base, left);
        const std::uint64_t starts = lower & ~((word << 1) | std::uint64_t(wordBefore));
        const std::uint64_t singles = starts & ~(lower >> 1);
        const std::uint64_t afterWords = (lower + starts) & ~word & ~(singles << 1);
        if (afterWords != 0) {
            const unsigned after = lowestBit(afterWords);
            const unsigned start =
                windowSize - static_cast<unsigned>(std::countl_zero(~lower & bitsBelow(after)));
            return line.substr(base + start, after - start);
        }
        if (isSet(lower, lastBit)) {
            const unsigned start = windowSize - static_cast<unsigned>(std::countl_one(lower));
            if (isSet(starts, start))
                return firstMnemonic(line.substr(base + start));
        }
        wordBefore = isSet(word, lastBit);
    }
    return {};
}

// ---- The count

void countInstructionLine(std::string_view localLine, std::string_view instr,
                          const SimdTable& simdInstr, Census& census, Log& log) {
    log.line(localLine);
    if (instr.empty())
        return;
    log.line(instr);
    countMnemonic(instr, simdInstr, census);
}

// ---- The plain rules, byte by byte

namespace {

// What a byte is to the mnemonic pattern: a lowercase letter, another word
// character (A-Z, 0-9, _), or a separator (everything else, bytes >= 0x80 too).
enum class WordClass : unsigned char { separator, lower, otherWord };

constexpr std::array<WordClass, 256> wordClasses = [] {
    std::array<WordClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 'a' && c <= 'z')
            classes[c] = WordClass::lower;
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = WordClass::otherWord;
    }
    return classes;
}();

WordClass wordClass(char c) {
    return wordClasses[static_cast<unsigned char>(c)];
}

}  // namespace

bool isInstructionLine(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    bool secondField = skipWhiteSpace(line, pos) < line.size();
    return secondField && std::ranges::find(first, ':') != first.end();
}

std::string_view firstMnemonic(std::string_view line) {
    const std::size_t end = line.size();
    std::size_t pos = 0;
    while (pos < end) {
        while (pos < end && wordClass(line[pos]) == WordClass::separator)
            ++pos;
        std::size_t start = pos;
        while (pos < end && wordClass(line[pos]) == WordClass::lower)
            ++pos;
        bool wholeWord = pos == end || wordClass(line[pos]) == WordClass::separator;
        if (wholeWord && pos - start >= 2)
            return line.substr(start, pos - start);
        while (pos < end && wordClass(line[pos]) != WordClass::separator)
            ++pos;
    }
    return {};
}

void handleListingLine(std::string_view localLine, const SimdTable& simdInstr, Census& census,
                       Log& log) {
    TracedCensus traced(simdInstr, census, log);
    takeListingLine(localLine, traced);
}

// ---- The report

std::string censusReport(const Census& census) {
    return "The result is:\n" + std::to_string(census.simd) + " SIMD instructions\n" +
           std::to_string(census.total) + " Total instructions\n";
}
