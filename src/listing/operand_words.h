#pragma once

#include <cstddef>
#include <string_view>

// The words of an instruction's operands as objdump prints them on aarch64,
// POWER and s390x: runs of letters, digits and dots ("v0.4s", "vs12", "%v6"
// gives "v6", "#0x0" gives "0x0"), up to a comment ("//") or a symbol name
// ("<saxpy+0x20>"), whose words are no operands. `visit(word, after)` sees
// each word and the byte after it ('\0' at the end).
template <class Visit>
void forEachOperandWord(std::string_view operands, Visit visit) {
    auto isWordByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_';
    };
    std::size_t pos = 0;
    while (pos < operands.size()) {
        const char c = operands[pos];
        if (c == '<' || (c == '/' && operands.substr(pos, 2) == "//"))
            return;
        if (!isWordByte(c)) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < operands.size() && isWordByte(operands[end]))
            ++end;
        visit(operands.substr(pos, end - pos), end < operands.size() ? operands[end] : '\0');
        pos = end;
    }
}

// The number of a register word such as "v12.4s" or "vs3" with `prefix`
// "v" or "vs" (the digits right after the prefix, then the end or a dot),
// or -1. `rest` receives what follows the digits (".4s", or "").
inline int registerNumber(std::string_view word, std::string_view prefix,
                          std::string_view* rest = nullptr) {
    if (!word.starts_with(prefix))
        return -1;
    std::size_t pos = prefix.size();
    int number = 0;
    while (pos < word.size() && word[pos] >= '0' && word[pos] <= '9' && pos < prefix.size() + 3)
        number = number * 10 + (word[pos++] - '0');
    if (pos == prefix.size() || (pos < word.size() && word[pos] != '.'))
        return -1;
    if (rest != nullptr)
        *rest = word.substr(pos);
    return number;
}

// An immediate zero as objdump prints it: 0, 0x0, 0.0.
inline bool isZeroWord(std::string_view word) {
    return word == "0" || word == "0x0" || word == "0.0" || word == "0.000000000000000000e+00";
}
