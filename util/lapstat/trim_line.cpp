#include "trim_line.h"

#include "utf8.h"

namespace {

// The ASCII White_Space characters: tab to carriage return, and the blank.
bool isAsciiSpace(char c) {
    return (c >= '\t' && c <= '\r') || c == ' ';
}

bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

}  // namespace

std::string_view trimLine(std::string_view line) {
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && isAsciiSpace(line[begin]))
        ++begin;
    while (end > begin && isAsciiSpace(line[end - 1]))
        --end;
    // Each end stopped at an ASCII character that is no white space, or at
    // a byte that the decoding trim must judge.
    if (begin < end && (!isAscii(line[begin]) || !isAscii(line[end - 1])))
        return trimWhiteSpace(line);
    return line.substr(begin, end - begin);
}
