#include "listing_line.h"

#include "utf8.h"

#include <cstddef>

namespace {

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool isWordByte(char c) {
    return isLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool isInstructionLine(std::string_view line) {
    std::size_t pos = 0;
    std::string_view first = nextField(line, pos);
    if (first.find(':') == std::string_view::npos)
        return false;
    return !nextField(line, pos).empty();
}

std::string_view firstMnemonic(std::string_view line) {
    std::size_t pos = 0;
    const std::size_t end = line.size();
    while (pos < end) {
        while (pos < end && !isWordByte(line[pos]))
            ++pos;
        std::size_t start = pos;
        bool lowercase = true;
        while (pos < end && isWordByte(line[pos])) {
            lowercase = lowercase && isLower(line[pos]);
            ++pos;
        }
        if (lowercase && pos - start >= 2)
            return line.substr(start, pos - start);
    }
    return {};
}
