#include "number_text.h"

#include <cstdint>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

NumberText numberText(std::string_view line) {
    constexpr std::size_t numberStart = 9;
    constexpr std::size_t exactDigits = 15;
    if (line.size() <= numberStart)
        return {};
    line.remove_prefix(numberStart);
    // The leading digits, and their value while it can matter: past 15
    // digits the value is not used, and 64 bits may wrap.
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
