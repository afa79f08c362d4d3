#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The number of a value line: its text, the value read on the way when the
// text is plain digits, and the general conversion for any other text.

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number text of a value line, and its value when the text is 1 to 15
// digits and nothing else (leading zeros count as digits). Such a value is
// below 10^15 < 2^53: it is a double itself, so it is bit for bit what
// parseNumber gives for the text, and it is read on the way without it:
// nearly every value line of a job output is such a text, and with the
// general conversion for each the numbers of a job output's value lines take
// 1.60 times as long to read (bench/RESULTS.md, 2026-12-31).
struct NumberText {
    std::string_view text;
    std::optional<double> exactValue;
};

// The number text of an "average:" line starts at its tenth byte, whatever
// stands before it, the length of "average: "; that of a "median:" line,
// read alike, after the length of "median: ".
inline constexpr std::size_t averageNumberStart = 9;
inline constexpr std::size_t medianNumberStart = 8;

// The number text starts at byte `start` of a value line and runs over
// ASCII digits and full stops. Any other character ends it; a byte of 0x80
// or more begins a non-ASCII character or is invalid UTF-8 and ends it as
// well, so the text is found byte by byte. A line of `start` bytes or fewer
// ("average:" alone included) has an empty number text.
NumberText numberText(std::string_view line, std::size_t start = averageNumberStart);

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
