#pragma once

#include "byte_mask.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A line without the carriage return that stood right before its line feed,
// or at the very end of the input.
inline std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// Splits an open file into lines. A line is handed out without its line feed
// and without one carriage return right before it (or at the end of a last
// line without a line feed); every other byte passes unchanged.
//
// The buffer starts at 4,096 bytes and doubles, only when one line needs it,
// up to 65,536 bytes. A line therefore passes with at most 65,535 bytes before
// its line feed; a longer one stops the reading before any of it is handed
// out. Memory stays bounded by the buffer whatever the file size.
//
// The line feeds are found 64 bytes at a time and kept as a bit mask, so that
// handing out the next line of a window already searched is a few bit
// operations. A tool that splits lines itself takes them a buffer at a time
// (nextLines); the reads are the same.
class LineReader {
public:
    static constexpr std::size_t firstBufferSize = 4096;
    static constexpr std::size_t bufferLimit = 65536;

    enum class Stop { none, endOfInput, tooLong, readError };

    explicit LineReader(int fd) : fd_(fd) {}

    // The next line, or nothing once reading has stopped. The view borrows
    // the reader's buffer: it is valid until the next call.
    std::optional<std::string_view> next() {
        for (;;) {
            if (feeds_ != 0) {
                std::size_t feed = window_ + static_cast<std::size_t>(std::countr_zero(feeds_));
                feeds_ &= feeds_ - 1;
                std::size_t length = feed - start_;
                return handOut(length, length + 1);
            }
            if (searched_ != end_) {
                window_ = searched_;
                searched_ = std::min(window_ + 64, end_);
                feeds_ = byteMask(buffer_.get() + window_, '\n');
                if (searched_ - window_ < 64)  // the rest of the window is no data
                    feeds_ &= (std::uint64_t(1) << (searched_ - window_)) - 1;
                continue;
            }
            if (stop_ != Stop::none)
                return std::nullopt;
            if (inputEnded_ || readErrno_ != 0)
                return lastLine();
            fetch();
        }
    }

    // All the whole lines in the buffer at once: the bytes from the first
    // not yet handed out up to the last line feed, that one included; at the
    // end of the input or after a failed read, the bytes left after the last
    // line feed, as the last line. The caller splits them at the line feeds
    // and drops a carriage return at the end of each line
    // (withoutCarriageReturn). Reads as next() does, in the same sizes.
    std::optional<std::string_view> nextLines();

    Stop stop() const { return stop_; }

    // Why reading stopped, as a message: nothing at the end of the input,
    // else the too-long text or "read <path>: <system error text>".
    std::optional<std::string> stopError(std::string_view path) const;

private:
    // Room after the buffer for a whole window of 64 bytes.
    static constexpr std::size_t spare = 64;

    std::optional<std::string_view> lastLine();

    std::string_view handOut(std::size_t length, std::size_t consumed) {
        const char* data = buffer_.get() + start_;
        start_ += consumed;
        return withoutCarriageReturn({data, length});
    }

    void fetch();
    void allocate(std::size_t size);

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;      // bytes for data, not counting the spare ones
    std::size_t start_ = 0;     // first byte not yet handed out
    std::size_t end_ = 0;       // end of the data read
    std::size_t window_ = 0;    // where the searched window starts: bit 0 of feeds_
    std::size_t searched_ = 0;  // the data before this has been searched
    std::uint64_t feeds_ = 0;   // line feeds found and not yet handed out
    bool inputEnded_ = false;
    int readErrno_ = 0;
    Stop stop_ = Stop::none;
};

// The text of a too-long stop.
inline constexpr std::string_view tooLongMessage =
    "line reader: line exceeds 65535 bytes: token too long";
