#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// A line of a block and the position of its first byte in the block, where
// a tool reads the line's bytes in its masks.
struct BlockLine {
    std::string_view text;
    std::size_t offset;
};

// The lines of a block as LineReader::nextLines hands it out, in order: the
// bytes before each line feed and, when the block does not end in one, the
// bytes after the last line feed as the last line. A line is handed out
// without one carriage return right before its line feed, or at the end of
// the last line; every other byte passes unchanged.
class BlockLines {
public:
    explicit BlockLines(std::string_view block = {}) : block_(block) {}

    // True once every line has been handed out.
    bool done() const { return start_ >= block_.size(); }

    // The line that ends at `end`: the position of its line feed, or the
    // block's size for the last line.
    BlockLine lineTo(std::size_t end) {
        std::string_view text(block_.data() + start_, end - start_);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        const BlockLine line{text, start_};
        start_ = end + 1;
        return line;
    }

    // The next line, its line feed found by a search. Only while !done().
    BlockLine next() { return lineTo(std::min(block_.find('\n', start_), block_.size())); }

private:
    std::string_view block_;
    std::size_t start_ = 0;  // where the next line starts
};
