/*
 * Builds the quoted form of a line in one pass from left to right. An ASCII byte is escaped by its
 * value alone; a byte from 0x80 up is first decoded, and the result decides between copying the
 * character and writing a hexadecimal escape.
 */
#include "quote.h"

#include "printable_ranges.h"
#include "utf8.h"


namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Appends `prefix` and the low `digits` hexadecimal digits of `value`.
void appendHex(std::string& out, std::string_view prefix, char32_t value, int digits) {
    out += prefix;
    // Starts at the highest digit, so leading zeros are kept: 0x85 with 4 digits takes shifts 12,
    // 8, 4, 0 and gives 0085.
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += hexDigits[(value >> shift) & 0xF];
}

// The escape of an ASCII control byte that has a letter of its own, or 0.
char controlLetter(unsigned char byte) {
    switch (byte) {
    case '\a': return 'a';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    case '\v': return 'v';
    default: return 0;
    }
}

void appendAscii(std::string& out, unsigned char byte) {
    if (byte == '"' || byte == '\\') {
        out += '\\';
        out += static_cast<char>(byte);
    } else if (char letter = controlLetter(byte)) {
        out += '\\';
        out += letter;
    } else if (byte < 0x20 || byte == 0x7F) {
        appendHex(out, "\\x", byte, 2);
    } else {
        out += static_cast<char>(byte);
    }
}

}  // namespace

std::string quoteLine(std::string_view line) {
    std::string out;
    out.reserve(line.size() + 2);
    out += '"';
    std::size_t pos = 0;
    while (pos < line.size()) {
        // Where char is signed, a byte from 0x80 up would otherwise be negative and pass for
        // ASCII.
        auto byte = static_cast<unsigned char>(line[pos]);
        if (byte < 0x80) {
            appendAscii(out, byte);
            ++pos;
            continue;
        }
        Utf8Char c = decodeUtf8(line, pos);
        if (!c.valid)
            appendHex(out, "\\x", byte, 2);
        else if (isPrintable(c.codePoint))
            out.append(line.substr(pos, c.length));
        else if (c.codePoint <= 0xFFFF)
            appendHex(out, "\\u", c.codePoint, 4);
        else
            appendHex(out, "\\U", c.codePoint, 8);
        // An invalid byte has length 1, so decoding resumes at the very next byte: a cut-off E2 82
        // becomes \xe2\x82.
        pos += c.length;
    }
    out += '"';
    return out;
}
