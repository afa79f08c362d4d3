#pragma once

// What the fuzz targets share: a failing property aborts, so that libFuzzer
// keeps the input, and a diagnostic log whose lines can be read back.

#include "log.h"
#include "time_stamp.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

inline void check(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "property does not hold: %s\n", property);
        std::abort();
    }
}

// A Log on an in-memory file. messages() returns what was logged since the
// last clear(), time stamps checked and cut off.
class LogCapture {
public:
    LogCapture() : fd_(::memfd_create("fuzz-log", 0)), log_(fd_) {
        check(fd_ >= 0, "memfd_create works");
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    Log& log() { return log_; }

    void clear() {
        check(::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0, "the log file resets");
    }

    std::vector<std::string> messages() const {
        std::string text;
        char chunk[65536];
        ssize_t got = 0;
        off_t offset = 0;
        while ((got = ::pread(fd_, chunk, sizeof chunk, offset)) > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
            offset += got;
        }
        check(got == 0, "the log file reads back");
        std::vector<std::string> result;
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t feed = rest.find('\n');
            check(feed != std::string_view::npos, "every log line ends with a line feed");
            std::string_view line = rest.substr(0, feed);
            check(startsWithTimeStamp(line), "every log line begins with a time stamp");
            result.emplace_back(line.substr(timeStampLength));
            rest.remove_prefix(feed + 1);
        }
        return result;
    }

private:
    int fd_;
    Log log_;
};
