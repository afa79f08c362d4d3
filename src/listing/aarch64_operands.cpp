#include "aarch64_operands.h"

#include "operand_words.h"

#include <algorithm>

namespace {

// The bits of an AdvSIMD arrangement: 16b, 8h, 4s, 2d, 1q are 128; 8b, 4h,
// 2s, 1d are 64 (2h, four bytes, counts as 64: the narrowest register).
VectorWidth arrangementWidth(std::string_view arrangement) {
    int count = 0;
    std::size_t pos = 0;
    while (pos < arrangement.size() && arrangement[pos] >= '0' && arrangement[pos] <= '9')
        count = count * 10 + (arrangement[pos++] - '0');
    if (count == 0 || pos + 1 != arrangement.size())
        return VectorWidth::none;
    int elementBits = 0;
    switch (arrangement[pos]) {
    case 'b': elementBits = 8; break;
    case 'h': elementBits = 16; break;
    case 's': elementBits = 32; break;
    case 'd': elementBits = 64; break;
    case 'q': elementBits = 128; break;
    default: return VectorWidth::none;
    }
    return count * elementBits > 64 ? VectorWidth::bits128 : VectorWidth::bits64;
}

bool isScalarRegister(std::string_view word) {
    return !word.empty() && std::string_view("bhsdq").find(word[0]) != std::string_view::npos &&
           registerNumber(word, word.substr(0, 1)) >= 0 && word.find('.') == std::string_view::npos;
}

struct Scan {
    bool sme = false, sve = false, sveVector = false, vector = false, element = false,
         scalar = false, quad = false;
    VectorWidth width = VectorWidth::none;
    int registers = 0;  // register words
    int others = 0;     // immediates, shifts, addresses: any word besides a zero
    bool zero = false;
    bool sameKind = true;  // every register of the first one's kind and shape
    std::string_view firstShape;
};

void scanWord(Scan& s, std::string_view word, char after) {
    std::string_view rest;
    std::string_view shape;
    if (word.starts_with("za") || word == "zt0") {
        s.sme = true;
        shape = "za";
    } else if (registerNumber(word, "z", &rest) >= 0) {
        s.sve = s.sveVector = true;
        shape = rest;  // ".d": z registers alone have no count in it
    } else if (registerNumber(word, "p", &rest) >= 0 && registerNumber(word, "p") < 16) {
        s.sve = true;
        shape = "p";
    } else if (registerNumber(word, "v", &rest) >= 0) {
        s.vector = true;
        if (after == '[' || rest.size() == 2 || rest.empty()) {
            // v0.s[1], or v0.s in a list with an element index after it
            s.element = true;
            shape = "element";
        } else {
            s.width = std::max(s.width, arrangementWidth(rest.substr(1)));
            shape = rest;
        }
    } else if (isScalarRegister(word)) {
        s.scalar = true;
        s.quad |= word[0] == 'q';
        shape = word.substr(0, 1);
    } else if (isZeroWord(word)) {
        s.zero = true;
        return;
    } else if (registerNumber(word, "x") >= 0 || registerNumber(word, "w") >= 0 ||
               word == "sp" || word == "wsp" || word == "xzr" || word == "wzr") {
        shape = "general";
    } else {
        ++s.others;
        return;
    }
    ++s.registers;
    if (s.registers == 1)
        s.firstShape = shape;
    else
        s.sameKind &= shape == s.firstShape;
}

// mov v0.16b, v1.16b; fmov d0, d1; mov z0.d, z1.d; movi v0.4s, #0x0;
// movi d0, #0x0; mov z0.s, #0: a copy or a zeroing.
bool isCopyOrZeroing(std::string_view mnemonic, const Scan& s) {
    if (mnemonic != "mov" && mnemonic != "fmov" && mnemonic != "movi" && mnemonic != "dup")
        return false;
    if (s.others != 0 || s.element)
        return false;
    const bool copy = s.registers == 2 && s.sameKind && !s.zero && mnemonic != "dup";
    const bool zeroing = s.registers == 1 && s.zero;
    return copy || zeroing;
}

}  // namespace

OperandReading readAarch64Operands(std::string_view mnemonic, std::string_view operands) {
    Scan s;
    forEachOperandWord(operands, [&](std::string_view word, char after) { scanWord(s, word, after); });
    OperandReading reading;
    if (s.sme) {
        reading = {OperandKind::sme, VectorUse::packed, VectorWidth::scalable};
    } else if (s.sve) {
        reading.kind = OperandKind::sve;
        if (s.sveVector)
            reading = {OperandKind::sve, VectorUse::packed, VectorWidth::scalable};
    } else if (s.vector) {
        reading.kind = OperandKind::vector;
        if (s.width != VectorWidth::none)
            reading = {OperandKind::vector, VectorUse::packed, s.width};
        else
            reading.vector = VectorUse::scalar;
    } else if (s.scalar) {
        reading.kind = OperandKind::fp;
        if (s.quad)
            reading = {OperandKind::fp, VectorUse::packed, VectorWidth::bits128};
        else
            reading.vector = VectorUse::scalar;
    }
    if (reading.vector != VectorUse::none && isCopyOrZeroing(mnemonic, s))
        reading.vector = VectorUse::none, reading.width = VectorWidth::none;
    return reading;
}
