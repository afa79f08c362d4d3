/*
 * Reads an s390x instruction's operands in one pass, looking for a vector register, then lets the
 * mnemonic rule out copies and zeroing and choose between scalar and packed use.
 */
#include "s390_operands.h"

#include "operand_words.h"

namespace {

bool isScalar(std::string_view mnemonic) {
    if (mnemonic.starts_with("w") || mnemonic.starts_with("vlgv") || mnemonic.starts_with("vlvg"))
        return true;
    // Must come before the "vle" and "vste" tests, which these names also match: "vlerf" would
    // otherwise count as scalar.
    if (mnemonic.starts_with("vler") || mnemonic.starts_with("vster"))
        return false;
    return mnemonic.starts_with("vle") || mnemonic.starts_with("vste");
}

}  // namespace

OperandReading readS390Operands(std::string_view mnemonic, std::string_view operands) {
    bool vector = false;
    int words = 0;
    std::string_view last;
    forEachOperandWord(operands, [&](std::string_view word, char) {
        vector |= registerNumber(word, "v") >= 0;
        ++words;
        last = word;
    });
    const bool zeroing =
        sameText(mnemonic, "vzero") || (sameText(mnemonic, "vgbm") && words == 2 && isZeroWord(last));
    if (!vector || sameText(mnemonic, "vlr") || zeroing)
        return {};
    return vectorRegisterUse(isScalar(mnemonic));
}
