#include "line_reader.h"

#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

std::optional<std::string_view> LineReader::nextLines() {
    for (;;) {
        if (stop_ != Stop::none)
            return std::nullopt;
        std::string_view pending(buffer_.get() + start_, end_ - start_);
        // The bytes searched before hold no line feed: only those read since
        // are searched, so that a long line read in small pieces (from a
        // pipe) costs time linear in its length.
        std::size_t lastFeed = pending.substr(searched_).rfind('\n');
        if (lastFeed != std::string_view::npos) {
            lastFeed += searched_;
            start_ += lastFeed + 1;
            searched_ = pending.size() - (lastFeed + 1);
            return pending.substr(0, lastFeed + 1);
        }
        searched_ = pending.size();
        if (inputEnded_ || readErrno_ != 0) {
            if (pending.empty()) {
                stop_ = readErrno_ != 0 ? Stop::readError : Stop::endOfInput;
                return std::nullopt;
            }
            start_ = end_;
            searched_ = 0;
            return pending;
        }
        fetch();
    }
}

void LineReader::allocate(std::size_t size) {
    auto grown = std::make_unique<char[]>(size);
    std::size_t pending = end_ - start_;
    if (pending != 0)
        std::memcpy(grown.get(), buffer_.get() + start_, pending);
    buffer_ = std::move(grown);
    size_ = size;
    start_ = 0;
    end_ = pending;
}

// Only called when the pending data hold no line feed. bench/read_floor.cpp
// reads by the same rule, to measure what reading alone costs: a change here
// is made there too.
void LineReader::fetch() {
    if (!buffer_)
        allocate(firstBufferSize);
    std::size_t pending = end_ - start_;
    if (start_ != 0 && (end_ == size_ || start_ > size_ / 2)) {
        std::memmove(buffer_.get(), buffer_.get() + start_, pending);
        start_ = 0;
        end_ = pending;
    }
    if (pending == size_) {
        if (size_ == limit_) {
            stop_ = Stop::tooLong;
            return;
        }
        allocate(std::min(size_ * 2, limit_));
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
        return tooLongMessage(limit_);
    case Stop::readError:
        return "read " + std::string(path) + ": " + systemErrorText(readErrno_);
    case Stop::none:
    case Stop::endOfInput:
        break;
    }
    return std::nullopt;
}

std::string tooLongMessage(std::size_t limit) {
    return "line reader: line exceeds " + std::to_string(limit - 1) + " bytes: token too long";
}
