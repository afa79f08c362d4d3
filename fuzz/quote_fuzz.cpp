// The quoting of a rejected line: the result is valid UTF-8 in double
// quotes, holds no raw control character, and reads back to the very bytes
// of the line.

#include "append_utf8.h"
#include "fuzz_support.h"
#include "printable_ranges.h"
#include "quote.h"
#include "utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// One character of strict UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF), or nothing.
struct Decoded {
    char32_t codePoint;
    // Bytes taken from the text, 1 to 4; the caller moves on by this much.
    std::size_t length;
};

// The caller must pass a `pos` inside the text, as the lead byte is read before any length check.
std::optional<Decoded> decodeStrictly(std::string_view text, std::size_t pos) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return Decoded{lead, 1};
    // 0 marks a continuation byte (0x80 to 0xBF), which cannot start a character.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // Tested before the loop, so that `at(i)` never reads past the end of a cut-off character.
    if (length == 0 || pos + length > text.size())
        return std::nullopt;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3 A9
    // that is 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t code = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (at(i) & 0x3F);
    }
    // Indexed by length; a smaller code is an overlong form, as C0 80 is, which gives 0 where two
    // bytes need at least 0x80.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return Decoded{code, length};
}

char32_t readHex(std::string_view text, std::size_t pos, std::size_t digits) {
    check(pos + digits <= text.size(), "an escape has all its digits");
    char32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        char c = text[pos + i];
        bool lowerHex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        check(lowerHex, "escapes use lowercase hexadecimal digits");
        // Digits sort before letters in ASCII, so one comparison tells them apart: "1f" gives 1 *
        // 16 + 15 = 31. Eight digits just fill the 32 bits.
        value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// The bytes that a quoted text stands for.
std::string unquote(std::string_view quoted) {
    // The size test keeps a lone quote from passing as both ends, and `size() - 2` below from
    // wrapping.
    check(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"',
          "the text begins and ends with a double quote");
    std::string_view body = quoted.substr(1, quoted.size() - 2);
    std::string bytes;
    std::size_t pos = 0;
    while (pos < body.size()) {
        char c = body[pos];
        check(c != '"', "a double quote inside is escaped");
        // Copying byte by byte is enough for longer characters too: no byte of theirs equals a
        // quote or a backslash.
        if (c != '\\') {
            bytes += c;
            ++pos;
            continue;
        }
        check(pos + 1 < body.size(), "a backslash starts an escape");
        char kind = body[pos + 1];
        pos += 2;
        constexpr std::string_view letters = "abfnrtv";
        // In the same order as `letters`, so that one index serves both: 'n' and the line feed are
        // both at 3.
        constexpr std::string_view controls = "\a\b\f\n\r\t\v";
        if (kind == '"' || kind == '\\') {
            bytes += kind;
        } else if (std::size_t at = letters.find(kind); at != std::string_view::npos) {
            bytes += controls[at];
        } else if (kind == 'x') {
            // Stands for one raw byte, not a code point: \xff gives the single byte FF, while
            // U+00FF takes two in UTF-8.
            bytes += static_cast<char>(readHex(body, pos, 2));
            pos += 2;
        } else if (kind == 'u' || kind == 'U') {
            std::size_t digits = kind == 'u' ? 4 : 8;
            char32_t c32 = readHex(body, pos, digits);
            // Reading back alone would not notice a needless escape, since it yields the same
            // bytes.
            check(!isPrintable(c32), "only characters that are not printable are escaped");
            appendUtf8(bytes, c32);
            pos += digits;
        } else {
            check(false, "every escape is a known one");
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const std::string quoted = quoteLine(line);

    // Walks the whole text, outer quotes included, by character rather than by byte.
    for (std::size_t pos = 0; pos < quoted.size();) {
        std::optional<Decoded> c = decodeStrictly(quoted, pos);
        check(c.has_value(), "the quoted text is valid UTF-8");
        check(c->codePoint >= 0x20 && c->codePoint != 0x7F, "no raw control character");
        check(c->codePoint < 0x80 || c->codePoint > 0x9F, "no raw C1 control character");
        check(c->codePoint == ' ' || !isWhiteSpace(c->codePoint),
              "no raw white space but the blank");
        if (c->codePoint >= 0x80)
            check(isPrintable(c->codePoint), "a raw non-ASCII character is printable");
        pos += c->length;
    }
    // A comparison of bytes, so invalid UTF-8 in the line must survive as well; an empty line must
    // come back from a bare pair of quotes.
    check(unquote(quoted) == line, "the quoted text reads back to the line");
    return 0;
}
