#pragma once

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
