/*
 * Sorts a POWER instruction by its mnemonic and operand text. One pass over the operand words
 * fills a Scan, which the checks then read in order. An accumulator settles the reading at once,
 * copies, constants and operands without a vector register give the default one, and the rest
 * depends on whether the mnemonic is scalar.
 */
#include "power_operands.h"

#include "operand_words.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 10> scalarPrefixes{
    "xs", "lxs", "stxs", "plxs", "pstxs", "mfvsr", "mtvsr", "mfvr", "mtvr", "vextu"};

bool isScalar(std::string_view mnemonic) {
    for (std::string_view prefix : scalarPrefixes)
        if (beginsWith(mnemonic, prefix))
            return true;
    // lxvrbx, lxvrhx, lxvrwx, lxvrdx and their stores
    return (beginsWith(mnemonic, "lxvr") || beginsWith(mnemonic, "stxvr")) && mnemonic.back() == 'x';
}

bool isVectorRegister(std::string_view word) {
    return registerNumber(word, "vs") >= 0 || registerNumber(word, "v") >= 0;
}

struct Scan {
    bool accumulator = false;
    bool vector = false;
    int words = 0;
    std::string_view last, beforeLast;
};

bool isCopyOrConstant(std::string_view mnemonic, const Scan& s) {
    if (sameText(mnemonic, "xxmr") || sameText(mnemonic, "vmr"))
        return true;
    // "vs1,vs2,vs2" gives three words with the last two equal: OR then merely copies vs2, and XOR
    // yields zero whatever it holds. "vs1,vs1,vs2" still computes.
    const bool sameSources = s.words == 3 && sameText(s.last, s.beforeLast);
    if (sameText(mnemonic, "xxlor") || sameText(mnemonic, "vor") || sameText(mnemonic, "xxlxor") ||
        sameText(mnemonic, "vxor"))
        return sameSources;
    // xxspltib, xxspltiw, xxspltidp, xxsplti32dx, vspltisb, ...
    return beginsWith(mnemonic, "xxsplti") || beginsWith(mnemonic, "vspltis");
}

}  // namespace

OperandReading readPowerOperands(std::string_view mnemonic, std::string_view operands) {
    Scan s;
    forEachOperandWord(operands, [&](std::string_view word, char) {
        s.accumulator |= registerNumber(word, "a") >= 0;
        s.vector |= isVectorRegister(word);
        ++s.words;
        s.beforeLast = s.last;
        s.last = word;
    });
    // Comes before the vector test because "a0,vs1,vs2" sets both flags.
    if (s.accumulator)
        return {OperandKind::general, VectorUse::packed, VectorWidth::bits512};
    if (!s.vector || isCopyOrConstant(mnemonic, s))
        return {};
    return vectorRegisterUse(isScalar(mnemonic));
}
