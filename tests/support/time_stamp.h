#pragma once

#include <cstddef>
#include <string_view>

// Length of the "YYYY/MM/DD hh:mm:ss " stamp that begins every log line.
inline constexpr std::size_t timeStampLength = 20;

// True when `line` starts with a well-formed time stamp and a blank.
inline bool startsWithTimeStamp(std::string_view line) {
    constexpr std::string_view shape = "dddd/dd/dd dd:dd:dd ";
    if (line.size() < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}
