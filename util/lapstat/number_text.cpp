#include "number_text.h"

#include "number_parser.h"

#include <cstdint>

namespace {

constexpr std::size_t numberStart = 9;

// Up to 15 digits, below 10^15 < 2^53: such a value is a double itself.
constexpr std::size_t exactDigits = 15;

}  // namespace

// The digits' value is kept while it can matter: past 15 digits it is not
// used, and 64 bits may wrap.
NumberText numberText(std::string_view line) {
    if (line.size() <= numberStart)
        return {};
    line.remove_prefix(numberStart);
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
