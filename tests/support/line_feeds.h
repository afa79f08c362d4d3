#pragma once

// A block of lines split at the line feeds of its feed mask, as the tools
// split the blocks that LineReader::nextLines hands out.

#include "block_masks.h"
#include "plain_classifier.h"

#include <array>
#include <cstddef>
#include <string_view>

struct LineFeeds {
    enum : std::size_t { feed, count };

    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        return {b == '\n'};
    }
};

// Hands each line of `block`, with its offset, in order, to `take`.
template <class Take>
void splitByFeedMask(std::string_view block, Take take) {
    BlockMasks<LineFeeds>(classifyBytesPlain<LineFeeds>)
        .forEachLine(block, take, [](std::string_view) {});
}
