// The number parser on texts of digits and full stops, against glibc's
// correctly rounded strtod: an accepted number is the nearest double, finite
// and not negative; a rejected one says why in the documented words. The
// value that a value line's number text is read with, when it is, is that
// nearest double too.

#include "fuzz_support.h"
#include "number_text.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Maps every fuzz byte to one of the characters a number text can hold.
std::string textFromBytes(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view alphabet = "0123456789.";
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
        text += alphabet[data[i] % alphabet.size()];
    return text;
}

bool hasValidSyntax(const std::string& text) {
    std::size_t stops = std::count(text.begin(), text.end(), '.');
    return stops <= 1 && text.size() > stops;
}

std::string errorFor(const std::string& text, const char* reason) {
    return "parseNumber: parsing \"" + text + "\": " + reason;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = textFromBytes(data, size);
    const ParsedNumber parsed = parseNumber(text);
    const std::string valueLine = "average: " + text;
    const NumberText lineNumber = numberText(valueLine);
    check(lineNumber.text == text, "a value line's number text is the whole text");

    if (!hasValidSyntax(text)) {
        check(parsed.error == errorFor(text, "invalid syntax"), "bad syntax is rejected as such");
        return 0;
    }
    errno = 0;
    const double nearest = std::strtod(text.c_str(), nullptr);
    if (std::isinf(nearest)) {
        check(parsed.error == errorFor(text, "value out of range"),
              "a value past the largest double is out of range");
        return 0;
    }
    check(parsed.ok(), "a well-formed text in range is accepted");
    check(std::isfinite(parsed.value), "an accepted number is finite");
    check(!std::signbit(parsed.value), "an accepted number is not negative");
    check(std::bit_cast<std::uint64_t>(parsed.value) == std::bit_cast<std::uint64_t>(nearest),
          "an accepted number is the nearest double");
    check(!lineNumber.exactValue || std::bit_cast<std::uint64_t>(*lineNumber.exactValue) ==
                                        std::bit_cast<std::uint64_t>(nearest),
          "a number text read with its value has the nearest double");
    return 0;
}
