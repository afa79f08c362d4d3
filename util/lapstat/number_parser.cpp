#include "number_parser.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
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

// The value of a text of digits alone, leading zeros allowed, when it is
// below 2^53: every such integer is a double, so it is its own nearest
// double, bit for bit what the general conversion gives. Nothing for any
// other text. Nineteen digits cannot overflow 64 bits.
std::optional<double> exactInteger(std::string_view text) {
    constexpr std::uint64_t exactLimit = std::uint64_t(1) << 53;
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
    }
    if (value >= exactLimit)
        return std::nullopt;
    return static_cast<double>(value);
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    if (std::optional<double> integer = exactInteger(text))
        return {*integer, {}};
    return parseNumberPlain(text);
}

ParsedNumber parseNumberPlain(std::string_view text) {
    if (!hasValidSyntax(text))
        return rejected(text, "invalid syntax");
    // A text that passed the check (digits, at least one, and at most one
    // full stop) is a complete fixed-format number to from_chars: it reads
    // all of it, and the only error left is the range.
    double value = 0.0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (hasIntegerDigits(text))
            return rejected(text, "value out of range");
        return {belowNormalRange(text), {}};
    }
    return {value, {}};
}
