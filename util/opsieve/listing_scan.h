#pragma once

#include "census.h"
#include "window_classes.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The census over many lines at once, as LineReader::nextLines hands them
// out: the same logging and counting as handleListingLine on each line in
// turn. The bytes are classified into bit masks once (window_classes.h), and
// each line's split, filter and word scan are read from the masks, without a
// branch per byte or per word. What the masks cannot decide goes to the plain
// rules (listing_line.h): a byte >= 0x80 where a field may begin or end (it
// may be Unicode white space), fields that reach past a line's first 64
// bytes, a lowercase run that reaches past a window of 64 bytes.
class ListingScanner {
public:
    explicit ListingScanner(ClassifyBytes classify = fastestClassifier()) : classify_(classify) {}

    void handleLines(std::string_view lines, const SimdTable& simdInstr, Census& census, Log& log);

private:
    // One mask of the `length` bytes (up to 64) from `pos` of the lines.
    std::uint64_t bitsAt(std::uint64_t WindowClasses::*mask, std::size_t pos,
                         std::size_t length) const;
    bool isInstructionLineAt(std::string_view line, std::size_t pos) const;
    std::string_view mnemonicAt(std::string_view line, std::size_t pos) const;

    ClassifyBytes classify_;
    std::vector<WindowClasses> windows_;
};
