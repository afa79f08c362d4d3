#include "aarch64_operands.h"

#include "operand_words.h"

#include <algorithm>
#include <array>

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

// b0 to b31, h, s, d and q alike. A word such as d174 or b20 before a blank
// is no register but the address of a branch or literal load's target
// ("ldr x0, d14 <table>"), which objdump writes in hexadecimal before the
// symbol.
bool isScalarRegister(std::string_view word, char after) {
    if (word.empty() || after == ' ' || std::string_view("bhsdq").find(word[0]) == std::string_view::npos)
        return false;
    std::string_view rest;
    const int number = numberAfterPrefix(word, 1, &rest);
    return number >= 0 && number <= 31 && rest.empty();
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

// za, zt0 (SME), z0.s (SVE): true for a register, its shape in `shape`.
bool scanZWord(Scan& s, std::string_view word, std::string_view& shape) {
    std::string_view rest;
    if (beginsWith(word, "za") || sameText(word, "zt0")) {
        s.sme = true;
        shape = "za";
        return true;
    }
    if (registerNumber(word, "z", &rest) < 0)
        return false;
    s.sve = s.sveVector = true;
    shape = rest;  // ".d": z registers alone have no count in it
    return true;
}

// v0.4s, or an element v0.s[1].
bool scanVWord(Scan& s, std::string_view word, char after, std::string_view& shape) {
    std::string_view rest;
    if (registerNumber(word, "v", &rest) < 0)
        return false;
    s.vector = true;
    if (after == '[' || rest.size() == 2 || rest.empty()) {
        // v0.s[1], or v0.s in a list with an element index after it
        s.element = true;
        shape = "element";
    } else {
        s.width = std::max(s.width, arrangementWidth(rest.substr(1)));
        shape = rest;
    }
    return true;
}

// b0 to q31, and sp.
bool scanScalarWord(Scan& s, std::string_view word, char after, std::string_view& shape) {
    if (isScalarRegister(word, after)) {
        s.scalar = true;
        s.quad |= word[0] == 'q';
        shape = std::string_view(word.data(), 1);
        return true;
    }
    shape = "general";
    return sameText(word, "sp");
}

bool isGeneralRegister(std::string_view word) {
    return numberAfterPrefix(word, 1) >= 0 || sameText(word, "wsp") ||
           sameText(word, "xzr") || sameText(word, "wzr");
}

// By the word's first byte, which tells the register kinds apart: most
// words of a listing are registers, and one test of each kind in turn took
// much of the reading's time.
void scanWord(Scan& s, std::string_view word, char after) {
    std::string_view shape;
    bool isRegister = false;
    switch (word[0]) {
    case 'z':
        isRegister = scanZWord(s, word, shape);
        break;
    case 'p': {
        const int number = numberAfterPrefix(word, 1);
        isRegister = number >= 0 && number < 16;
        s.sve |= isRegister;
        shape = "p";
        break;
    }
    case 'v':
        isRegister = scanVWord(s, word, after, shape);
        break;
    case 'b': case 'h': case 's': case 'd': case 'q':
        isRegister = scanScalarWord(s, word, after, shape);
        break;
    case 'x': case 'w':
        isRegister = isGeneralRegister(word);
        shape = "general";
        break;
    case '0':
        if (isZeroWord(word)) {
            s.zero = true;
            return;
        }
        break;
    default:
        break;
    }
    if (!isRegister) {
        ++s.others;
        return;
    }
    ++s.registers;
    if (s.registers == 1)
        s.firstShape = shape;
    else
        // Shapes are most often the same literal: its address tells first.
        s.sameKind &= (shape.data() == s.firstShape.data() && shape.size() == s.firstShape.size()) ||
                      sameText(shape, s.firstShape);
}

// mov v0.16b, v1.16b; fmov d0, d1; mov z0.d, z1.d; movi v0.4s, #0x0;
// movi d0, #0x0; mov z0.s, #0: a copy or a zeroing.
bool isCopyOrZeroing(std::string_view mnemonic, const Scan& s) {
    if (s.others != 0 || s.element)
        return false;
    const bool dup = sameText(mnemonic, "dup");
    if (!dup && !sameText(mnemonic, "mov") && !sameText(mnemonic, "fmov") && !sameText(mnemonic, "movi"))
        return false;
    const bool copy = s.registers == 2 && s.sameKind && !s.zero && !dup;
    const bool zeroing = s.registers == 1 && s.zero;
    return copy || zeroing;
}

// What a byte of the operands is to the look for a register of another kind
// than the general ones: the first letter of one (b, h, s, d, q, p, v, z),
// the start of a symbol name or a comment, or neither.
enum class OperandByte : unsigned char { neither, registerLetter, symbol, slash };

constexpr std::array<OperandByte, 256> operandBytes = [] {
    std::array<OperandByte, 256> kinds{};
    for (unsigned char c : std::string_view("bhsdqpvz"))
        kinds[c] = OperandByte::registerLetter;
    kinds['<'] = OperandByte::symbol;
    kinds['/'] = OperandByte::slash;
    return kinds;
}();

// "sp" as a word of its own at `pos`: the stack pointer, a general register.
bool isStackPointerAt(std::string_view operands, std::size_t pos) {
    const auto isWordByte = [&](std::size_t i) {
        return operandWordBytes[static_cast<unsigned char>(operands[i])];
    };
    return operands[pos] == 's' && pos + 1 < operands.size() && operands[pos + 1] == 'p' &&
           (pos == 0 || !isWordByte(pos - 1)) && (pos + 2 == operands.size() || !isWordByte(pos + 2));
}

// Whether the operands, up to a symbol name or a comment as
// forEachOperandWord reads them, hold a letter that starts a register other
// than a general one, the stack pointer aside. Most lines of a C library
// hold none ("x0, x1, x2", "w0, [sp, #16]"): a look at each byte tells
// them without the reading of each word.
bool mayNameOtherRegisters(std::string_view operands) {
    const std::size_t size = operands.size();
    for (std::size_t pos = 0; pos < size; ++pos) {
        const OperandByte kind = operandBytes[static_cast<unsigned char>(operands[pos])];
        if (kind == OperandByte::neither)
            continue;
        if (kind == OperandByte::registerLetter) {
            if (!isStackPointerAt(operands, pos))
                return true;
            ++pos;
            continue;
        }
        if (kind == OperandByte::symbol || (pos + 1 < size && operands[pos + 1] == '/'))
            return false;
    }
    return false;
}

}  // namespace

OperandReading readAarch64Operands(std::string_view mnemonic, std::string_view operands) {
    // General registers and immediates alone: the general form, no vector use.
    if (!mayNameOtherRegisters(operands))
        return {};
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
