/*
 * Cuts the bytes of a descriptor into lines inside one growing buffer. next() looks for a line
 * feed in the unread part, from start_ to end_, and hands out a view through handOut; without one
 * it calls fetch for more data and searches again. fetch only notes the end of the input or a
 * failed read, so that the bytes left still go out as a last line before stop_ is set.
 */
#include "line_reader.h"

#include "system_error_text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first line feed of the `size` bytes at `data`, or null. Lines are
// short: an inline search of sixteen bytes at a time beats the call of memchr.
const char* findLineFeed(const char* data, std::size_t size) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    // Loads whole sixteens only, so nothing past `size` is read; memchr takes the last 0 to 15
    // bytes.
    for (; size >= 16; data += 16, size -= 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
        unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        if (found != 0)
            return data + std::countr_zero(found);
    }
#endif
    return static_cast<const char*>(std::memchr(data, '\n', size));
}

}  // namespace

std::optional<std::string_view> LineReader::next() {
    for (;;) {
        if (stop_ != Stop::none)
            return std::nullopt;
        std::size_t pending = end_ - start_;
        if (pending != 0) {
            const char* data = buffer_.get() + start_;
            if (const char* feed = findLineFeed(data, pending)) {
                std::size_t length = static_cast<std::size_t>(feed - data);
                return handOut(length, length + 1);
            }
        }
        if (inputEnded_ || readErrno_ != 0) {
            if (pending != 0)
                return handOut(pending, pending);
            stop_ = readErrno_ != 0 ? Stop::readError : Stop::endOfInput;
            return std::nullopt;
        }
        fetch();
    }
}

std::string_view LineReader::handOut(std::size_t length, std::size_t consumed) {
    const char* data = buffer_.get() + start_;
    start_ += consumed;
    // The length test keeps an empty line from reading the byte before it. For "ab\r\n" `length`
    // is 3 and `consumed` 4, and the view is "ab".
    if (length != 0 && data[length - 1] == '\r')
        --length;
    return {data, length};
}

void LineReader::fetch() {
    if (!buffer_) {
        buffer_ = std::make_unique<char[]>(firstBufferSize);
        size_ = firstBufferSize;
    }
    std::size_t pending = end_ - start_;
    // With end_ at size_, read would be asked for 0 bytes and its 0 taken for the end of the
    // input, so the pending bytes move to the front. Views handed out earlier go stale here.
    if (start_ != 0 && (end_ == size_ || start_ > size_ / 2)) {
        std::memmove(buffer_.get(), buffer_.get() + start_, pending);
        start_ = 0;
        end_ = pending;
    }
    // After the move above, this means that start_ is 0 and the buffer is full without a line
    // feed: 4,096 bytes grow to 8,192, but 65,536 stop the reading.
    if (pending == size_) {
        if (size_ == bufferLimit) {
            stop_ = Stop::tooLong;
            return;
        }
        std::size_t larger = std::min(size_ * 2, bufferLimit);
        auto grown = std::make_unique<char[]>(larger);
        std::memcpy(grown.get(), buffer_.get() + start_, pending);
        buffer_ = std::move(grown);
        size_ = larger;
        start_ = 0;
        end_ = pending;
    }
    for (;;) {
        ssize_t got = ::read(fd_, buffer_.get() + end_, size_ - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return;
        }
        if (got == 0) {
            inputEnded_ = true;
            return;
        }
        if (errno != EINTR) {
            // Kept because later calls may change errno before stopError asks for its text.
            readErrno_ = errno;
            return;
        }
    }
}

std::optional<std::string> LineReader::stopError(std::string_view path) const {
    switch (stop_) {
    case Stop::tooLong:
        return std::string(tooLongMessage);
    case Stop::readError:
        return "read " + std::string(path) + ": " + systemErrorText(readErrno_);
    case Stop::none:
    case Stop::endOfInput:
        break;
    }
    return std::nullopt;
}
