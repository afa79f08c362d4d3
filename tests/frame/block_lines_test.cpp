// The split of a block into lines: by a search, and by the line feeds of the
// block's mask, as the tools do.

#include "block_lines.h"

#include "line_feeds.h"
#include "random_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::pair<std::string, std::size_t>>;  // text, offset

Lines bySearch(std::string_view block) {
    Lines lines;
    for (BlockLines split(block); !split.done();) {
        const BlockLine line = split.next();
        lines.emplace_back(line.text, line.offset);
    }
    return lines;
}

Lines byFeedMask(std::string_view block) {
    Lines lines;
    splitByFeedMask(block, [&](BlockLine line) { lines.emplace_back(line.text, line.offset); });
    return lines;
}

struct SplitCase {
    std::string block;
    Lines lines;
};

TEST(BlockLines, SplitsAtLineFeedsAndDropsOneCarriageReturn) {
    const std::string line64(64, 'x');
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"\n", {{"", 0}}},
        {"\n\n", {{"", 0}, {"", 1}}},
        {"a\nbc\n", {{"a", 0}, {"bc", 2}}},
        {"a\nlast", {{"a", 0}, {"last", 2}}},
        {"a\r\n", {{"a", 0}}},
        {"a\r\r\n", {{"a\r", 0}}},
        {"a\rb\n", {{"a\rb", 0}}},
        {"last\r", {{"last", 0}}},
        {"a\n\r", {{"a", 0}, {"", 2}}},  // a lone carriage return after the last line feed
        {std::string("\0\n", 2), {{std::string(1, '\0'), 0}}},
        {line64 + "\n" + line64 + "\r\ny", {{line64, 0}, {line64, 65}, {"y", 131}}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(bySearch(c.block), c.lines) << testing::PrintToString(c.block);
        EXPECT_EQ(byFeedMask(c.block), c.lines) << testing::PrintToString(c.block);
    }
}

// Line feeds and carriage returns at every position of the 64-byte windows.
TEST(BlockLines, SplitsAlikeBySearchAndByFeedMask) {
    RandomPieces random({"\n", "\r", "\r\n", "x", "yz", std::string(30, 'w'), std::string(63, 'v')},
                        5);
    for (int i = 0; i < 5000; ++i) {
        const std::string block = random.text(40);
        ASSERT_EQ(byFeedMask(block), bySearch(block)) << testing::PrintToString(block);
    }
}

}  // namespace
