#include "benchmark_log.h"
#include "feed_colon_masks.h"
#include "line_kind.h"
#include "line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t windowSize = 64;

// The bits below `count` (at most 64).
std::uint64_t bitsBelow(std::size_t count) {
    return count >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << count) - 1;
}

// The masks of the last `count` (< 64) bytes of a block, copied so that no
// byte past the block is read.
FeedColonMasks lastWindowMasks(const char* data, std::size_t count) {
    char window[windowSize] = {};
    std::memcpy(window, data, count);
    return feedColonMasks(window);
}

}  // namespace

// A line of up to 64 bytes lies in the window of its line feed and perhaps
// the one before, so its colons are those two masks joined at its start (the
// shift in two steps keeps it defined when the line starts a window). A
// longer line, which no job output holds, goes to the line handler whole.
void handleBenchmarkLines(std::string_view lines, Timings& timings, Log& log) {
    const char* data = lines.data();
    const std::size_t size = lines.size();
    std::size_t start = 0;               // where the next line starts
    std::uint64_t windowBefore = 0;      // the colons of the window before
    for (std::size_t base = 0; base < size; base += windowSize) {
        const FeedColonMasks masks = size - base >= windowSize
                                         ? feedColonMasks(data + base)
                                         : lastWindowMasks(data + base, size - base);
        for (std::uint64_t feeds = masks.feeds; feeds != 0; feeds &= feeds - 1) {
            const std::size_t feed = base + static_cast<std::size_t>(std::countr_zero(feeds));
            const std::size_t length = feed - start;
            const std::string_view line(data + start, length);
            const std::size_t lineStart = start;
            start = feed + 1;
            if (length > windowSize) {
                handleBenchmarkLine(withoutCarriageReturn(line), timings, log);
                continue;
            }
            const std::uint64_t colons =
                (lineStart >= base
                     ? masks.colons >> (lineStart - base)
                     : (windowBefore >> (lineStart + windowSize - base)) |
                           (masks.colons << 1 << (base - lineStart - 1))) &
                bitsBelow(length);
            if (colons == 0)
                continue;
            const std::string_view localLine = withoutCarriageReturn(line);
            handleClassifiedLine(localLine, classifyByColons(localLine, colons), timings, log);
        }
        windowBefore = masks.colons;
    }
    if (start < size)
        handleBenchmarkLine(withoutCarriageReturn(lines.substr(start)), timings, log);
}
