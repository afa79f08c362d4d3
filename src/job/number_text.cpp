#include "number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Up to 15 digits, below 10^15 < 2^53: such a value is a double itself.
constexpr std::size_t exactDigits = 15;

}  // namespace

// The digits' value is kept while it can matter: past 15 digits it is not
// used, and 64 bits may wrap.
NumberText numberText(std::string_view line, std::size_t start) {
    if (line.size() <= start)
        return {};
    line.remove_prefix(start);
    std::size_t length = 0;
    std::uint64_t integer = 0;
    while (length < line.size() && isDigit(line[length])) {
        integer = integer * 10 + std::uint64_t(line[length] - '0');
        ++length;
    }
    const std::size_t digits = length;
    while (length < line.size() && (isDigit(line[length]) || line[length] == '.'))
        ++length;
    NumberText number{line.substr(0, length), std::nullopt};
    if (digits == length && digits >= 1 && digits <= exactDigits)
        number.exactValue = static_cast<double>(integer);
    return number;
}

namespace {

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

ParsedNumber rejected(std::string_view text, std::string_view reason) {
    std::string error = "parseNumber: parsing \"";
    error += text;
    error += "\": ";
    error += reason;
    return {0.0, std::move(error)};
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    if (!hasValidSyntax(text))
        return rejected(text, "invalid syntax");
    // A text that passed the check (digits, at least one, and at most one
    // full stop) is a complete decimal number to strtod: it reads all of it
    // and rounds it correctly, below the normal range to a subnormal or to
    // 0.0, and past the largest finite double to infinity. No locale is ever
    // set, so its decimal point is ".". (std::from_chars would need the
    // maths library, whose loading adds 99 µs to a start; bench/RESULTS.md,
    // 2026-12-31.)
    std::string terminated(text);
    double value = std::strtod(terminated.c_str(), nullptr);
    if (std::isinf(value))
        return rejected(text, "value out of range");
    return {value, {}};
}
