#pragma once

#include <cstddef>
#include <string_view>

// One character decoded from UTF-8. A byte that does not start a valid
// sequence (a stray continuation byte, an overlong form, a surrogate, a value
// past U+10FFFF, a cut-off sequence) is one invalid character of length 1.
struct Utf8Char {
    char32_t codePoint;  // U+FFFD when invalid
    std::size_t length;  // 1 to 4 bytes
    bool valid;
};

// Decodes the character that starts at `pos` (pos < text.size()).
Utf8Char decodeUtf8(std::string_view text, std::size_t pos);

// The Unicode White_Space property.
constexpr bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The position of the first character at or after `pos` that is not
// White_Space (decoded from UTF-8), or text.size().
std::size_t skipWhiteSpace(std::string_view text, std::size_t pos);

// The field at or after `pos`, splitting at White_Space characters decoded
// from UTF-8; `pos` moves past it. Empty when no field is left.
std::string_view nextField(std::string_view text, std::size_t& pos);

// `text` without White_Space characters at either end. An invalid byte is no
// white space and stops the trimming at its end.
std::string_view trimWhiteSpace(std::string_view text);
