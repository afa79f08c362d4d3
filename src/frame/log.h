#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The diagnostic log: one line per message on a descriptor (standard error in
// the tools), each "YYYY/MM/DD hh:mm:ss message" in local time, handed to the
// system in one write so that lines never split or interleave.
class Log {
public:
    explicit Log(int fd);

    // Writes one diagnostic line. A line feed is added unless the message
    // already ends with one. A log on the null device costs a test here.
    void line(std::string_view message) {
        if (!discards_)
            write(message);
    }

    // Writes the diagnostic line and ends the process with status 1.
    [[noreturn]] void fatal(std::string_view message);

    // True when the descriptor is the null device: lines would be thrown
    // away by the system, so they are not built at all.
    bool discards() const { return discards_; }

private:
    void write(std::string_view message);
    void stampSecond(std::time_t now);

    int fd_;
    bool discards_;
    std::time_t stampedSecond_ = -1;
    std::string line_;  // the stamp, then the message: no allocation per line
    std::size_t stampLength_ = 0;
};

// "YYYY/MM/DD hh:mm:ss " for a broken-down local time.
std::string formatTimeStamp(const std::tm& local);
