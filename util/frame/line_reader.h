#pragma once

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
class LineReader {
public:
    static constexpr std::size_t firstBufferSize = 4096;
    static constexpr std::size_t bufferLimit = 65536;

    enum class Stop { none, endOfInput, tooLong, readError };

    explicit LineReader(int fd) : fd_(fd) {}

    // The next line, or nothing once reading has stopped. The view borrows
    // the reader's buffer: it is valid until the next call.
    std::optional<std::string_view> next();

    Stop stop() const { return stop_; }

    // Why reading stopped, as a message: nothing at the end of the input,
    // else the too-long text or "read <path>: <system error text>".
    std::optional<std::string> stopError(std::string_view path) const;

private:
    std::string_view handOut(std::size_t length, std::size_t consumed);
    void fetch();

    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;   // bytes allocated
    std::size_t start_ = 0;  // first byte not yet handed out
    std::size_t end_ = 0;    // end of the data read
    bool inputEnded_ = false;
    int readErrno_ = 0;
    Stop stop_ = Stop::none;
};

// The text of a too-long stop.
inline constexpr std::string_view tooLongMessage =
    "line reader: line exceeds 65535 bytes: token too long";
