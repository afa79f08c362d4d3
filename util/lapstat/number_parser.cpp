#include "number_parser.h"

#include <cmath>
#include <cstdlib>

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
    // maths library, whose loading costs a tenth of a millisecond at start.)
    std::string terminated(text);
    double value = std::strtod(terminated.c_str(), nullptr);
    if (std::isinf(value))
        return rejected(text, "value out of range");
    return {value, {}};
}
