/*
 * Recognises the objdump lines that frame functions, sections and files, and instruction lines
 * that show raw bytes. Each test reads one line alone and keeps no state; the names and addresses
 * returned are views into that line, valid only while its text lives.
 */
#include "listing_layout.h"

#include <algorithm>

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The length of the run of hexadecimal digits at `pos`.
std::size_t hexRun(std::string_view line, std::size_t pos) {
    std::size_t end = pos;
    while (end < line.size() && isHexDigit(line[end]))
        ++end;
    return end - pos;
}

}  // namespace

std::optional<FunctionHeader> functionHeader(std::string_view line) {
    const std::size_t digits = hexRun(line, 0);
    if (digits == 0 || line.size() < digits + 4 || line.substr(digits, 2) != " <" ||
        !line.ends_with(">:"))
        return std::nullopt;
    // The four bytes besides digits and name are " <" and ">:": "401000 <f>:" has 11 bytes and 6
    // digits, so the name starts at 8 and is 1 long.
    return FunctionHeader{line.substr(0, digits), line.substr(digits + 2, line.size() - digits - 4)};
}

bool isSectionHeading(std::string_view line) {
    return line.starts_with("Disassembly of section ") && line.ends_with(':');
}

std::optional<std::string_view> fileHeaderName(std::string_view line) {
    constexpr std::string_view marker = ":     file format ";
    const std::size_t at = line.rfind(marker);
    if (at == std::string_view::npos || at == 0)
        return std::nullopt;
    const std::string_view format = line.substr(at + marker.size());
    // Angle brackets are refused so that a function header whose symbol contains the marker is not
    // taken for a file header.
    const bool oneWord = std::ranges::none_of(format, [](char c) {
        return isBlank(c) || c == '\r' || c == '<' || c == '>';
    });
    if (format.empty() || !oneWord)
        return std::nullopt;
    return line.substr(0, at);
}

bool showsRawBytes(std::string_view line) {
    std::size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const std::size_t digits = hexRun(line, pos);
    pos += digits;
    // The run of two digits must be checked first: it guarantees that pos + 4 is within the line,
    // where substr would otherwise throw.
    return digits != 0 && line.substr(pos, 2) == ":\t" && hexRun(line, pos + 2) >= 2 &&
           line.substr(pos + 4, 1) == " ";
}
