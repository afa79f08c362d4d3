#pragma once

// A block of lines split at the line feeds of its feed mask, as the tools
// split the blocks that LineReader::nextLines hands out.

#include "block_lines.h"
#include "byte_classes.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

struct LineFeeds {
    enum : std::size_t { feed, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        return {b == '\n'};
    }
};

// Hands each line of `block`, in order, to `take`.
template <class Take>
void splitByFeedMask(std::string_view block, Take take) {
    std::vector<WindowMasks<LineFeeds>> windows(block.size() / windowSize + 2);
    classifyBytesPlain<LineFeeds>(block.data(), block.size(), windows.data());
    forEachLine<LineFeeds>(block, windows.data(), [&](BlockLine line) { take(line.text); });
}
