#include "benchmark_log.h"
#include "feed_colon_masks.h"
#include "line_kind.h"
#include "line_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t windowSize = 64;

// The masks of the last `count` (< 64) bytes of a block, copied so that no
// byte past the block is read.
FeedColonMasks lastWindowMasks(const char* data, std::size_t count) {
    char window[windowSize] = {};
    std::memcpy(window, data, count);
    return feedColonMasks(window);
}

}  // namespace

// The colons of a line are kept from its first byte on: those after each
// line feed of a window start the next line's, and a line that goes on into
// the next window gets that window's colons shifted past the bytes it has
// already. A line of 64 bytes or more, which no job output holds, goes to
// the line handler whole.
void handleBenchmarkLines(std::string_view lines, Timings& timings, Log& log) {
    const char* data = lines.data();
    const std::size_t size = lines.size();
    std::size_t start = 0;         // where the next line starts
    std::uint64_t lineColons = 0;  // its colons in the windows before, from its start
    for (std::size_t base = 0; base < size; base += windowSize) {
        const FeedColonMasks masks = size - base >= windowSize
                                         ? feedColonMasks(data + base)
                                         : lastWindowMasks(data + base, size - base);
        const std::size_t before = base - start;  // the bytes of the line before this window
        lineColons = before < windowSize ? lineColons | masks.colons << before : 0;
        for (std::uint64_t feeds = masks.feeds; feeds != 0; feeds &= feeds - 1) {
            const std::size_t inWindow = static_cast<std::size_t>(std::countr_zero(feeds));
            const std::size_t length = base + inWindow - start;
            const std::string_view line(data + start, length);
            // (length % 64: a shift kept defined for a long line, whose colons are not used)
            const std::uint64_t colons = lineColons & ((std::uint64_t(1) << (length % 64)) - 1);
            start += length + 1;
            lineColons = masks.colons >> 1 >> inWindow;
            if (length >= windowSize) {
                handleBenchmarkLine(withoutCarriageReturn(line), timings, log);
                continue;
            }
            if (colons == 0)
                continue;
            const std::string_view localLine = withoutCarriageReturn(line);
            handleClassifiedLine(localLine, classifyByColons(localLine, colons), timings, log);
        }
    }
    if (start < size)
        handleBenchmarkLine(withoutCarriageReturn(lines.substr(start)), timings, log);
}
