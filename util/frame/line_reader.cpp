#include "line_reader.h"

#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

std::optional<std::string_view> LineReader::next() {
    for (;;) {
        if (stop_ != Stop::none)
            return std::nullopt;
        std::size_t pending = end_ - start_;
        if (pending != 0) {
            const char* data = buffer_.get() + start_;
            if (const void* feed = std::memchr(data, '\n', pending)) {
                std::size_t length =
                    static_cast<std::size_t>(static_cast<const char*>(feed) - data);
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
    if (start_ != 0 && (end_ == size_ || start_ > size_ / 2)) {
        std::memmove(buffer_.get(), buffer_.get() + start_, pending);
        start_ = 0;
        end_ = pending;
    }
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
