#pragma once

#include "block_masks.h"
#include "classifier_choice.h"
#include "log.h"
#include "simd_instructions.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// opsieve's rules for the lines of a listing, top to bottom: what they fill
// (Census, and TracedCensus, opsieve's census that logs what it counts), the
// bytes' classes for the block scan, the two rules (is it an instruction
// line, and its mnemonic), each in its plain form, byte by byte, and beside
// it as the block scan reads it from bit masks, and last how the scan and
// the plain rules hand a line to a census.

// ---- What the rules fill

// The counts of one run over a listing.
struct Census {
    std::int64_t simd = 0;   // taken mnemonics that are SIMD mnemonics
    std::int64_t total = 0;  // all taken mnemonics
};

// Counts a line's mnemonic, if it has one (`instr` not empty): one more in
// all, and one more SIMD mnemonic when it is a key of the table.
inline void countMnemonic(std::string_view instr, const SimdTable& simdInstr, Census& census) {
    if (instr.empty())
        return;
    if (simdInstr.contains(instr))
        ++census.simd;
    ++census.total;
}

// opsieve's census of the lines a scan hands out (ListingScanner,
// takeListingLine): each instruction line logged, then its mnemonic (first
// word of two or more lowercase letters) unless it has none, which is
// counted. Other lines are passed over in silence. Another program's census
// takes the same two calls.
class TracedCensus {
public:
    TracedCensus(const SimdTable& simdInstr, Census& census, Log& log)
        : simdInstr_(&simdInstr), census_(&census), log_(&log) {}

    void otherLine(std::string_view /*line*/) {}
    void instructionLine(std::string_view localLine, std::string_view instr) {
        log_->line(localLine);
        if (instr.empty())
            return;
        log_->line(instr);
        countMnemonic(instr, *simdInstr_, *census_);
    }

private:
    const SimdTable* simdInstr_;
    Census* census_;
    Log* log_;
};

// ---- The bytes as the block scan sees them

// What the bytes of a listing are to the line split, the filter and the
// word scan.
struct ListingClasses {
    enum : std::size_t {
        feed,   // line feed
        space,  // ASCII white space: tab, line feed, VT, FF, CR, blank
        colon,
        lower,  // a to z
        word,   // A to Z, a to z, 0 to 9 and _
        high,   // 0x80 or more: part of a non-ASCII character, or invalid
        count
    };

    // Setting bit 0x20 maps A-Z onto a-z and no other byte.
    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        const Bytes folded = b | 0x20;
        return {
            b == '\n',
            (b == ' ') | ((b >= '\t') & (b <= '\r')),
            b == ':',
            (b >= 'a') & (b <= 'z'),
            ((folded >= 'a') & (folded <= 'z')) | ((b >= '0') & (b <= '9')) | (b == '_'),
            b < 0,
        };
    }

    // AVX2 is 1.14 times as fast as SSE2 over a real library's listing
    // (bench/RESULTS.md, 2026-12-31).
    static constexpr bool avx2Pays = true;
};

using ListingMasks = BlockMasks<ListingClasses>;

inline bool isBitSet(std::uint64_t mask, unsigned position) {
    return ((mask >> position) & 1) != 0;
}

inline unsigned lowestSetBit(std::uint64_t mask) {
    return static_cast<unsigned>(std::countr_zero(mask));
}

// ---- Is it an instruction line?

// An instruction line has at least two fields (split at White_Space) and a
// colon somewhere in its first field.
inline bool isInstructionLine(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    bool secondField = skipWhiteSpace(line, pos) < line.size();
    return secondField && std::ranges::find(first, ':') != first.end();
}

enum class MaskedFilter { instruction, other, undecided };

// The filter from a line's first 64 bytes, where ASCII white space alone
// splits the fields. Undecided when a byte >= 0x80 stands where a field
// begins or ends, or a field reaches past the 64 bytes.
inline MaskedFilter filterFromMasks(std::uint64_t space, std::uint64_t colon, std::uint64_t high,
                                    std::size_t size) {
    const MaskedFilter lineEnds =
        size <= windowSize ? MaskedFilter::other : MaskedFilter::undecided;
    const std::uint64_t nonSpace = ~space & bitsBelow(size);
    if (nonSpace == 0)
        return lineEnds;
    const unsigned fieldStart = lowestSetBit(nonSpace);
    if (isBitSet(high, fieldStart))
        return MaskedFilter::undecided;
    const std::uint64_t fieldEnds = (space | high) & ~bitsBelow(fieldStart + 1);
    if (fieldEnds == 0)
        return lineEnds;  // one field, to the end of the line
    const unsigned fieldEnd = lowestSetBit(fieldEnds);
    if (isBitSet(high, fieldEnd))
        return MaskedFilter::undecided;
    if ((colon & bitsBelow(fieldEnd) & ~bitsBelow(fieldStart)) == 0)
        return MaskedFilter::other;
    const std::uint64_t second = nonSpace & ~bitsBelow(fieldEnd + 1);
    if (second == 0)
        return lineEnds;
    return isBitSet(high, lowestSetBit(second)) ? MaskedFilter::undecided
                                                : MaskedFilter::instruction;
}

// The same for the line at `pos` of the block, read in the block's masks;
// what they leave undecided goes to the plain rule.
inline bool isInstructionLineAt(const ListingMasks& masks, std::string_view line, std::size_t pos) {
    const std::size_t size = line.size();
    const MaskedFilter filter = filterFromMasks(masks.bits(ListingClasses::space, pos, size),
                                                masks.bits(ListingClasses::colon, pos, size),
                                                masks.bits(ListingClasses::high, pos, size), size);
    return filter == MaskedFilter::undecided ? isInstructionLine(line)
                                             : filter == MaskedFilter::instruction;
}

// ---- Its mnemonic

// What a byte is to the mnemonic pattern: a lowercase letter, another word
// character (A-Z, 0-9, _), or a separator (everything else, bytes >= 0x80 too).
enum class WordClass : unsigned char { separator, lower, otherWord };

inline constexpr std::array<WordClass, 256> wordClasses = [] {
    std::array<WordClass, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 'a' && c <= 'z')
            classes[c] = WordClass::lower;
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            classes[c] = WordClass::otherWord;
    }
    return classes;
}();

inline WordClass wordClass(char c) {
    return wordClasses[static_cast<unsigned char>(c)];
}

// The first word of the line made only of two or more lowercase ASCII
// letters, or an empty view. Words are maximal runs of [A-Za-z0-9_]; every
// other byte, each byte >= 0x80 included, separates words. A word holding an
// uppercase letter, a digit or an underscore is skipped whole.
inline std::string_view firstMnemonic(std::string_view line) {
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

// The same for the line at `pos` of the block, read in the block's masks:
// the first lowercase run that has a non-word byte (or the line's start)
// before it, a non-word byte after it, and two or more bytes.
// Adding a run's first bit to the lowercase mask carries through the run and
// sets the bit right after it, so one addition finds where every run that
// starts well ends, all runs of a window at once. A run that reaches the end
// of the window goes to the plain rule, from the run's start, which follows a
// non-word byte as a line's start does.
inline std::string_view mnemonicAt(const ListingMasks& masks, std::string_view line,
                                   std::size_t pos) {
    // The bit of a window's last byte.
    constexpr unsigned lastBit = windowSize - 1;
    // Whether the byte before the window is a word character.
    bool wordBefore = false;
    for (std::size_t base = 0; base < line.size(); base += windowSize) {
        const std::size_t left = line.size() - base;
        const std::uint64_t lower = masks.bits(ListingClasses::lower, pos + base, left);
        const std::uint64_t word = masks.bits(ListingClasses::word, pos + base, left);
        const std::uint64_t starts = lower & ~((word << 1) | std::uint64_t(wordBefore));
        const std::uint64_t singles = starts & ~(lower >> 1);
        const std::uint64_t afterWords = (lower + starts) & ~word & ~(singles << 1);
        if (afterWords != 0) {
            const unsigned after = lowestSetBit(afterWords);
            const unsigned start =
                windowSize - static_cast<unsigned>(std::countl_zero(~lower & bitsBelow(after)));
            return line.substr(base + start, after - start);
        }
        if (isBitSet(lower, lastBit)) {
            const unsigned start = windowSize - static_cast<unsigned>(std::countl_one(lower));
            if (isBitSet(starts, start))
                return firstMnemonic(line.substr(base + start));
        }
        wordBefore = isBitSet(word, lastBit);
    }
    return {};
}

// ---- A line to a census

// The plain rules for one line, for any census of a scan: an instruction
// line goes to sink.instructionLine(line, its mnemonic), the mnemonic empty
// when it has none, every other line to sink.otherLine(line).
template <class Sink>
void takeListingLine(std::string_view line, Sink& sink) {
    if (isInstructionLine(line))
        sink.instructionLine(line, firstMnemonic(line));
    else
        sink.otherLine(line);
}

// The census over many lines at once, as LineReader::nextLines hands them
// out: the same calls as takeListingLine on each line in turn. The bytes are
// classified into bit masks once (block_masks.h), and each line's split,
// filter and word scan are read from the masks, without a branch per byte or
// per word: on x86-64, 1.94 times as fast as the plain rules alone over a
// real library's listing (bench/RESULTS.md, 2026-12-31).
// What the masks cannot decide goes to the plain rules: a byte >= 0x80
// where a field may begin or end (it may be Unicode white space), fields
// that reach past a line's first 64 bytes, a lowercase run that reaches past
// a window of 64 bytes.
struct ListingRules {
    using Classes = ListingClasses;

    template <class Sink>
    static void takeMasked(const ListingMasks& masks, BlockLine line, Sink& sink) {
        if (isInstructionLineAt(masks, line.text, line.offset))
            sink.instructionLine(line.text, mnemonicAt(masks, line.text, line.offset));
        else
            sink.otherLine(line.text);
    }

    template <class Sink>
    static void takePlain(std::string_view line, Sink& sink) {
        takeListingLine(line, sink);
    }
};

using ListingScanner = BlockScanner<ListingRules>;

// opsieve's handling of one line, by the plain rules: logged and counted by
// a TracedCensus.
inline void handleListingLine(std::string_view localLine, const SimdTable& simdInstr,
                              Census& census, Log& log) {
    TracedCensus traced(simdInstr, census, log);
    takeListingLine(localLine, traced);
}
