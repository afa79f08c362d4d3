#include "number_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t numberStart = 9;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

constexpr std::uint64_t eachByte(std::uint8_t byte) {
    return std::uint64_t(byte) * 0x0101010101010101;
}

// The number text when the eight bytes from its start hold one to seven
// digits and then a byte that ends the text (neither digit nor full stop):
// as in nearly every value line, found and read as one word. Adding 0x46
// sets the top bit of each byte above '9', subtracting '0' that of each byte
// below; a carry or borrow only passes upwards from a byte that is no digit,
// so the lowest byte flagged is the first that is none. The digits, moved to
// the top of the word with zeros below, are then gathered in three steps:
// each byte with the next (the first byte is the highest digit) into pairs,
// the pairs into fours, the fours into all eight.
std::optional<NumberText> shortDigitText(std::string_view line) {
    if (line.size() < numberStart + 8)
        return std::nullopt;
    const char* start = line.data() + numberStart;
    std::uint64_t word = 0;
    std::memcpy(&word, start, sizeof word);
    const std::uint64_t digits = word - eachByte('0');
    const std::uint64_t nonDigits = ((word + eachByte(0x46)) | digits) & eachByte(0x80);
    const std::size_t length = static_cast<std::size_t>(std::countr_zero(nonDigits)) / 8;
    if (length == 0 || length == 8 || start[length] == '.')
        return std::nullopt;
    std::uint64_t value = digits << (8 * (8 - length));
    value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FF;
    value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFF;
    value = (value * 10000 + (value >> 32)) & 0xFFFFFFFF;
    return NumberText{{start, length}, static_cast<double>(value)};
}

}  // namespace

NumberText numberText(std::string_view line) {
    constexpr std::size_t exactDigits = 15;
    if (std::optional<NumberText> shortText = shortDigitText(line))
        return *shortText;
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
