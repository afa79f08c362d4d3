#pragma once

// The mask scan of a listing line, written once for every way of making the
// masks. listing_scan.cpp, listing_scan_sse2.cpp and listing_scan_avx2.cpp
// include it, the last compiled for AVX2. So everything here has internal
// linkage and uses compiler built-ins only, never an inline function of a
// library header: no code built for AVX2 may be linked in where another
// processor's code is meant.

#include <cstddef>
#include <cstdint>

// The plain rules, for what the masks cannot decide (listing_scan.cpp).
bool plainInstructionLine(const char* line, std::size_t size);
// The plain word scan from `from`, which follows a non-word byte or is 0:
// where the mnemonic starts, and its length (0 for none).
struct WordSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};
WordSpan plainMnemonic(const char* line, std::size_t size, std::size_t from);

struct MaskScan {
    bool instructionLine = false;
    WordSpan mnemonic;
};

namespace {

// Bit i stands for byte base + i of the line; bits past its end are clear.
struct WindowClasses {
    std::uint64_t space = 0;  // ASCII white space: tab, line feed, VT, FF, CR, blank
    std::uint64_t colon = 0;
    std::uint64_t lower = 0;  // a to z
    std::uint64_t word = 0;   // A to Z, a to z, 0 to 9 and _
    std::uint64_t high = 0;   // 0x80 or more: part of a non-ASCII character, or invalid
};

constexpr std::size_t windowSize = 64;

// The bits below `count` (at most 64).
inline std::uint64_t bitsBelow(std::size_t count) {
    return count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
}

inline bool isSet(std::uint64_t mask, unsigned position) {
    return ((mask >> position) & 1) != 0;
}

inline unsigned lowestBit(std::uint64_t mask) {
    return static_cast<unsigned>(__builtin_ctzll(mask));
}

enum class Filter { instruction, other, undecided };

// The filter from the first window, where ASCII white space alone splits the
// fields. Undecided when a byte >= 0x80 stands where a field begins or ends,
// or a field reaches past the window.
inline Filter filterFromMasks(const WindowClasses& c, std::size_t size) {
    const Filter lineEnds = size <= windowSize ? Filter::other : Filter::undecided;
    const std::uint64_t nonSpace = ~c.space & bitsBelow(size);
    if (nonSpace == 0)
        return lineEnds;
    const unsigned fieldStart = lowestBit(nonSpace);
    if (isSet(c.high, fieldStart))
        return Filter::undecided;
    const std::uint64_t fieldEnds = (c.space | c.high) & ~bitsBelow(fieldStart + 1);
    if (fieldEnds == 0)
        return lineEnds;  // one field, to the end of the line
    const unsigned fieldEnd = lowestBit(fieldEnds);
    if (isSet(c.high, fieldEnd))
        return Filter::undecided;
    if ((c.colon & bitsBelow(fieldEnd) & ~bitsBelow(fieldStart)) == 0)
        return Filter::other;
    const std::uint64_t second = nonSpace & ~bitsBelow(fieldEnd + 1);
    if (second == 0)
        return lineEnds;
    return isSet(c.high, lowestBit(second)) ? Filter::undecided : Filter::instruction;
}

// The mnemonic is the first lowercase run that has a non-word byte (or the
// line's start) before it, a non-word byte after it, and two or more bytes.
// Adding a run's first bit to the lowercase mask carries through the run and
// sets the bit right after it, so one addition finds where every run that
// starts well ends, all runs at once. A run that reaches the end of the
// window goes to the plain scan.
template <class Classify>
WordSpan mnemonicFromMasks(const char* line, std::size_t size, WindowClasses c) {
    bool wordBefore = false;  // the byte before the window is a word character
    for (std::size_t base = 0;;) {
        const std::uint64_t starts = c.lower & ~((c.word << 1) | std::uint64_t(wordBefore));
        const std::uint64_t singles = starts & ~(c.lower >> 1);
        const std::uint64_t afterRuns = (c.lower + starts) & ~c.lower;
        const std::uint64_t afterWords = afterRuns & ~c.word & ~(singles << 1);
        if (afterWords != 0) {
            const unsigned after = lowestBit(afterWords);
            const std::uint64_t before = ~c.lower & bitsBelow(after);
            const unsigned start = before == 0 ? 0 : 64 - static_cast<unsigned>(__builtin_clzll(before));
            return {base + start, after - start};
        }
        if (isSet(c.lower, 63)) {
            const unsigned start = 64 - static_cast<unsigned>(__builtin_clzll(~c.lower));
            if (isSet(starts, start))
                return plainMnemonic(line, size, base + start);
        }
        wordBefore = isSet(c.word, 63);
        base += windowSize;
        if (base >= size)
            return {};
        c = Classify::window(line, size, base);
    }
}

template <class Classify>
MaskScan scanWithMasks(const char* line, std::size_t size) {
    if (size == 0)
        return {};
    const WindowClasses first = Classify::window(line, size, 0);
    Filter filter = filterFromMasks(first, size);
    if (filter == Filter::undecided)
        filter = plainInstructionLine(line, size) ? Filter::instruction : Filter::other;
    if (filter == Filter::other)
        return {};
    return {true, mnemonicFromMasks<Classify>(line, size, first)};
}

// Classifies with vectors: `Vector` names a GCC vector type of signed bytes
// (`Bytes`), its `width`, `load` and `signs` (the mask of the sign bits).
template <class Vector>
struct VectorClassify {
    // Compared as signed bytes, those of 0x80 or more are negative and fall
    // in no range; setting bit 0x20 maps A-Z onto a-z and no other byte.
    static WindowClasses classesOf(typename Vector::Bytes v) {
        auto folded = v | 0x20;
        return {
            Vector::signs((v == ' ') | ((v >= '\t') & (v <= '\r'))),
            Vector::signs(v == ':'),
            Vector::signs((v >= 'a') & (v <= 'z')),
            Vector::signs(((folded >= 'a') & (folded <= 'z')) | ((v >= '0') & (v <= '9')) |
                          (v == '_')),
            Vector::signs(v),
        };
    }

    static WindowClasses shifted(const WindowClasses& c, std::size_t down, std::size_t up) {
        return {c.space >> down << up, c.colon >> down << up, c.lower >> down << up,
                c.word >> down << up, c.high >> down << up};
    }

    static void add(WindowClasses& into, const WindowClasses& piece) {
        into.space |= piece.space;
        into.colon |= piece.colon;
        into.lower |= piece.lower;
        into.word |= piece.word;
        into.high |= piece.high;
    }

    // 64 bytes, all inside the line.
    static WindowClasses full(const char* bytes) {
        WindowClasses classes = classesOf(Vector::load(bytes));
        for (std::size_t at = Vector::width; at < windowSize; at += Vector::width)
            add(classes, shifted(classesOf(Vector::load(bytes + at)), 0, at));
        return classes;
    }

    // A whole line shorter than 64 bytes: whole vectors from its start, and
    // its last vector's worth shifted into place after them; only a line
    // shorter than one vector is copied.
    static WindowClasses shortLine(const char* line, std::size_t size) {
        constexpr std::size_t width = Vector::width;
        if (size < width) {
            char copy[width] = {};
            __builtin_memcpy(copy, line, size);
            return classesOf(Vector::load(copy));
        }
        WindowClasses classes;
        std::size_t at = 0;
        for (; at + width <= size; at += width)
            add(classes, shifted(classesOf(Vector::load(line + at)), 0, at));
        if (at < size)
            add(classes, shifted(classesOf(Vector::load(line + size - width)), width - (size - at), at));
        return classes;
    }

    // The last 64 bytes of a long line are loaded whole and shifted down.
    static WindowClasses window(const char* line, std::size_t size, std::size_t base) {
        if (size - base >= windowSize)
            return full(line + base);
        if (size >= windowSize)
            return shifted(full(line + size - windowSize), base + windowSize - size, 0);
        return shortLine(line, size);
    }
};

}  // namespace
