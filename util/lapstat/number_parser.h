#pragma once

#include <string>
#include <string_view>

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The outcome of parseNumber: the value, or the error text when the number
// text was rejected.
struct ParsedNumber {
    double value = 0.0;
    std::string error;  // empty when the text was accepted

    bool ok() const { return error.empty(); }
};

// Converts a number text of ASCII digits and full stops to the nearest
// double, ties to even, for any number of digits. A text needs at least one
// digit and at most one full stop ("007", "5." and ".5" pass); otherwise the
// error text is `parseNumber: parsing "<text>": invalid syntax`. A value
// that rounds past the largest finite double is `... : value out of range`;
// a value below the smallest normal double rounds to a subnormal or to 0.0
// and is accepted.
ParsedNumber parseNumber(std::string_view text);
