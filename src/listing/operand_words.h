#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Equal bytes, compared one at a time: operand words and mnemonics are
// short, and a call of memcmp for each costs more than the comparison.
inline bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

inline bool beginsWith(std::string_view word, std::string_view start) {
    return word.size() >= start.size() && sameText(std::string_view(word.data(), start.size()), start);
}

// Letters, digits, dots and underscores: the bytes of an operand word.
inline constexpr std::array<bool, 256> operandWordBytes = [] {
    std::array<bool, 256> bytes{};
    for (int c = 'a'; c <= 'z'; ++c)
        bytes[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c)
        bytes[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        bytes[c] = true;
    bytes['.'] = bytes['_'] = true;
    return bytes;
}();

// The words of an instruction's operands as objdump prints them on aarch64,
// POWER and s390x: runs of letters, digits and dots ("v0.4s", "vs12", "%v6"
// gives "v6", "#0x0" gives "0x0"), up to a comment ("//") or a symbol name
// ("<saxpy+0x20>"), whose words are no operands. `visit(word, after)` sees
// each word and the byte after it ('\0' at the end).
template <class Visit>
void forEachOperandWord(std::string_view operands, Visit visit) {
    auto isWordByte = [](char c) { return operandWordBytes[static_cast<unsigned char>(c)]; };
    const std::size_t size = operands.size();
    std::size_t pos = 0;
    while (pos < size) {
        // Most bytes are a word's: they are told apart first.
        if (!isWordByte(operands[pos])) {
            const char c = operands[pos];
            if (c == '<' || (c == '/' && pos + 1 < size && operands[pos + 1] == '/'))
                return;
            ++pos;
            continue;
        }
        std::size_t end = pos + 1;
        while (end < size && isWordByte(operands[end]))
            ++end;
        visit(std::string_view(operands.data() + pos, end - pos), end < size ? operands[end] : '\0');
        pos = end;
    }
}

// The number of a register word such as "v12.4s" or "vs3" whose prefix,
// "v" or "vs", is its first `prefixSize` bytes (the digits right after the
// prefix, then the end or a dot), or -1. `rest` receives what follows the
// digits (".4s", or "").
inline int numberAfterPrefix(std::string_view word, std::size_t prefixSize,
                             std::string_view* rest = nullptr) {
    std::size_t pos = prefixSize;
    int number = 0;
    while (pos < word.size() && word[pos] >= '0' && word[pos] <= '9' && pos < prefixSize + 3)
        number = number * 10 + (word[pos++] - '0');
    if (pos == prefixSize || (pos < word.size() && word[pos] != '.'))
        return -1;
    if (rest != nullptr)
        *rest = std::string_view(word.data() + pos, word.size() - pos);
    return number;
}

// The same of a word that starts with `prefix`, or -1.
inline int registerNumber(std::string_view word, std::string_view prefix,
                          std::string_view* rest = nullptr) {
    return beginsWith(word, prefix) ? numberAfterPrefix(word, prefix.size(), rest) : -1;
}

// An immediate zero as objdump prints it: 0, 0x0, 0.0.
inline bool isZeroWord(std::string_view word) {
    return sameText(word, "0") || sameText(word, "0x0") || sameText(word, "0.0") ||
           sameText(word, "0.000000000000000000e+00");
}
