#include "number_parser.h"

#include <charconv>
#include <cstdlib>
#include <system_error>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool hasValidSyntax(std::string_view text) {
    std::size_t digits = 0;
    std::size_t stops = 0;
    for (char c : text) {
        if (isDigit(c))
            ++digits;
        else if (c == '.')
            ++stops;
        else
            return false;
    }
    return digits >= 1 && stops <= 1;
}

// True when a digit other than 0 stands before the full stop: the value is
// at least 1 and cannot fall below the double range, only beyond it.
bool hasIntegerDigits(std::string_view text) {
    for (char c : text) {
        if (c == '.')
            return false;
        if (c != '0')
            return true;
    }
    return false;
}

ParsedNumber rejected(std::string_view text, std::string_view reason) {
    std::string error = "parseNumber: parsing \"";
    error += text;
    error += "\": ";
    error += reason;
    return {0.0, std::move(error)};
}

// The nearest double to a value below the smallest normal double. strtod
// rounds it correctly to a subnormal or to 0.0 where from_chars only
// reports the range. No locale is ever set, so its decimal point is ".".
double belowNormalRange(std::string_view text) {
    std::string terminated(text);
    return std::strtod(terminated.c_str(), nullptr);
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    if (!hasValidSyntax(text))
        return rejected(text, "invalid syntax");
    // A text that passed the check (digits, at least one, and at most one
    // full stop) is a complete fixed-format number to from_chars: it reads
    // all of it, and the only error left is the range.
    double value = 0.0;
    std::from_chars_result read =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (read.ec == std::errc::result_out_of_range) {
        if (hasIntegerDigits(text))
            return rejected(text, "value out of range");
        return {belowNormalRange(text), {}};
    }
    return {value, {}};
}
