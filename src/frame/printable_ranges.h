#pragma once

#include <algorithm>
#include <iterator>
#include <span>

// A closed range of code points.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The code points that Unicode counts as a letter, mark, number, punctuation
// or symbol (general categories L, M, N, P, S), as sorted, disjoint ranges
// with gaps between them. Generated from the Unicode Character Database by
// tools/gen_printable_ranges.py.
extern const std::span<const CodePointRange> printableRanges;

// True for a letter, mark, number, punctuation or symbol character: one of
// printableRanges.
inline bool isPrintable(char32_t c) {
    auto range = std::upper_bound(
        printableRanges.begin(), printableRanges.end(), c,
        [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return range != printableRanges.begin() && c <= std::prev(range)->last;
}
