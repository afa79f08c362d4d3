/*
 * Sets one bit per line feed, stopping at 64 bytes, the mask's width.
 */
#include "line_feeds.h"

std::uint64_t lineFeedMaskPlain(const char* data, std::size_t count) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < count && i < 64; ++i)
        mask |= std::uint64_t(data[i] == '\n') << i;
    return mask;
}
