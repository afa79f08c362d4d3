#include "utf8.h"

namespace {

constexpr Utf8Char invalid{0xFFFD, 1, false};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

bool isAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// Length of the White_Space character that starts with a byte >= 0x80 at
// `pos`, or 0.
std::size_t decodedWhiteSpaceLength(std::string_view text, std::size_t pos) {
    Utf8Char c = decodeUtf8(text, pos);
    return c.valid && isWhiteSpace(c.codePoint) ? c.length : 0;
}

// Length of the White_Space character at `pos`, or 0 when another character
// stands there. ASCII is judged by its byte, so that this stays small enough
// to be inlined where text is trimmed.
std::size_t whiteSpaceLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80)
        return decodedWhiteSpaceLength(text, pos);
    return isWhiteSpace(byte) ? 1 : 0;
}

// Length of the White_Space character that ends `text`, or 0. A character
// that ends in an ASCII byte is that byte; no White_Space character is
// longer than three bytes.
std::size_t trailingWhiteSpaceLength(std::string_view text) {
    if (text.empty())
        return 0;
    if (isAscii(text.back()))
        return whiteSpaceLength(text, text.size() - 1);
    for (std::size_t length = 2; length <= 3 && length <= text.size(); ++length)
        if (whiteSpaceLength(text, text.size() - length) == length)
            return length;
    return 0;
}

}  // namespace

Utf8Char decodeUtf8(std::string_view text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return {lead, 1, true};

    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;  // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;  // overlong
        if (lead == 0xF4)
            high = 0x8F;  // past U+10FFFF
    } else {
        return invalid;
    }
    if (text.size() - pos < length || byte(1) < low || byte(1) > high)
        return invalid;
    for (std::size_t i = 2; i < length; ++i)
        if (!isContinuation(byte(i)))
            return invalid;

    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (byte(i) & 0x3F);
    return {code, length, true};
}

// Each character is looked at once: ASCII by its byte, anything else
// decoded, so that an invalid byte counts as one character of its own.
std::size_t skipWhiteSpace(std::string_view text, std::size_t pos) {
    std::size_t length = 0;
    while (pos < text.size() && (length = whiteSpaceLength(text, pos)) != 0)
        pos += length;
    return pos;
}

// As in skipWhiteSpace, each character is looked at once.
std::string_view nextField(std::string_view text, std::size_t& pos) {
    pos = skipWhiteSpace(text, pos);
    std::size_t start = pos;
    while (pos < text.size()) {
        if (isAscii(text[pos])) {
            if (isWhiteSpace(static_cast<unsigned char>(text[pos])))
                break;
            ++pos;
            continue;
        }
        Utf8Char c = decodeUtf8(text, pos);
        if (c.valid && isWhiteSpace(c.codePoint))
            break;
        pos += c.length;
    }
    return text.substr(start, pos - start);
}

std::string_view trimWhiteSpace(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty() && (length = whiteSpaceLength(text, 0)) != 0)
        text.remove_prefix(length);
    while ((length = trailingWhiteSpaceLength(text)) != 0)
        text.remove_suffix(length);
    return text;
}
