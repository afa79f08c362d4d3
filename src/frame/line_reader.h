#pragma once

#include "block_lines.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Splits an open file into lines. A line is handed out without its line feed
// and without one carriage return right before it (or at the end of a last
// line without a line feed); every other byte passes unchanged.
//
// The buffer starts at 4,096 bytes and doubles, only when one line needs it,
// up to 65,536 bytes. A line therefore passes with at most 65,535 bytes before
// its line feed; a longer one stops the reading before any of it is handed
// out. Memory stays bounded by the buffer whatever the file size.
//
// A reader made with a larger `limit` takes lines of up to limit - 1 bytes
// the same way: its buffer doubles only as far as the longest line needs.
//
// A tool that reads its lines from masks of its own takes them a buffer at a
// time (nextLines) and splits them with BlockLines; the reads are the same.
class LineReader {
public:
    static constexpr std::size_t firstBufferSize = 4096;
    static constexpr std::size_t bufferLimit = 65536;

    enum class Stop { none, endOfInput, tooLong, readError };

    explicit LineReader(int fd, std::size_t limit = bufferLimit) : fd_(fd), limit_(limit) {}

    // The next line, or nothing once reading has stopped. The view borrows
    // the reader's buffer: it is valid until the next call. The lines are
    // taken from nextLines, a buffer at a time. For the tests and
    // benchmarks, which read a line at a time; the tools take whole buffers.
    std::optional<std::string_view> next() {
        if (lines_.done()) {
            std::optional<std::string_view> lines = nextLines();
            if (!lines)
                return std::nullopt;
            lines_ = BlockLines(*lines);
        }
        return lines_.next().text;
    }

    // All the whole lines in the buffer at once: the bytes from the first
    // not yet handed out up to the last line feed, that one included; at the
    // end of the input or after a failed read, the bytes left after the last
    // line feed, as the last line. Never empty. The caller splits them with
    // BlockLines. Not to be mixed with next() on one reader.
    std::optional<std::string_view> nextLines();

    // Why reading stopped, for the tests and benchmarks, and for the frame's
    // readInput, which names the file before a too-long text.
    Stop stop() const { return stop_; }

    // Why reading stopped, as a message: nothing at the end of the input,
    // else tooLongMessage(limit) or "read <path>: <system error text>".
    std::optional<std::string> stopError(std::string_view path) const;

private:
    void fetch();
    void allocate(std::size_t size);

    int fd_;
    std::size_t limit_;       // the largest buffer, bufferLimit in the tools
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;    // bytes allocated
    std::size_t start_ = 0;   // first byte not yet handed out
    std::size_t end_ = 0;     // end of the data read
    // Of the bytes from start_ on, how many are known to hold no line feed.
    std::size_t searched_ = 0;
    BlockLines lines_;        // what next() has not handed out of the last nextLines
    bool inputEnded_ = false;
    int readErrno_ = 0;
    Stop stop_ = Stop::none;
};

// The text of a too-long stop of a reader made with `limit`, which names the
// longest line that passes: "line reader: line exceeds 65535 bytes: token too
// long" for the default limit.
std::string tooLongMessage(std::size_t limit);
