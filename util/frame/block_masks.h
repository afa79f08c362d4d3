#pragma once

#include "block_lines.h"
#include "byte_classes.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A tool's masks of one block at a time (byte_classes.h), made by one
// classifier into windows that are kept from block to block, and the lines
// of the block found at the line feeds of its feed mask.
template <class Classes>
class BlockMasks {
public:
    explicit BlockMasks(Classifier<Classes> classify) : classify_(classify) {}

    // False for a null classifier: the tool then reads its lines plainly.
    bool classifies() const { return classify_ != nullptr; }

    // Classifies `block` and hands each of its lines to `take`, in order, as
    // BlockLines would; `take` may read the block's masks with bits().
    template <class Take>
    void forEachLine(std::string_view block, Take take) {
        const std::size_t needed = block.size() / windowSize + 2;
        if (windows_.size() < needed)
            windows_.resize(needed);
        classify_(block.data(), block.size(), windows_.data());
        BlockLines lines(block);
        for (std::size_t w = 0; w * windowSize < block.size(); ++w)
            for (std::uint64_t feeds = windows_[w][Classes::feed]; feeds != 0; feeds &= feeds - 1)
                take(lines.lineTo(w * windowSize + static_cast<std::size_t>(std::countr_zero(feeds))));
        if (!lines.done())
            take(lines.lineTo(block.size()));
    }

    // The bits of class `c` for the first min(length, 64) bytes from `pos`,
    // a byte of the block.
    std::uint64_t bits(std::size_t c, std::size_t pos, std::size_t length) const {
        return classBits<Classes>(windows_.data(), c, pos, length);
    }

private:
    Classifier<Classes> classify_;
    std::vector<WindowMasks<Classes>> windows_;
};
