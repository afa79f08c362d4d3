#include "arch_reading.h"

#include "aarch64_operands.h"
#include "listing_layout.h"
#include "power_operands.h"
#include "s390_operands.h"

#include <algorithm>
#include <bit>

namespace {

bool isHexOrBlank(char c) {
    return isHexDigit(c) || c == ' ';
}

// "00 00 06 2c " or "7100005f ": the raw bytes before the tab that ends
// them, a blank last (a mnemonic without raw bytes has its tab right after
// it).
bool isRawBytes(std::string_view text) {
    return !text.empty() && isHexDigit(text.front()) && text.back() == ' ' &&
           std::ranges::all_of(text, isHexOrBlank);
}

// A line of raw bytes alone, the continuation of a long instruction:
// pairs of hexadecimal digits with blanks between.
bool isRawBytesAlone(std::string_view text) {
    std::size_t pos = 0;
    while (isRawByteAt(text, pos))
        pos = skipBlanks(text, pos + 2);
    return pos != 0 && pos == text.size();
}

const ArchTable* tableOf(Architecture architecture) {
    switch (architecture) {
    case Architecture::aarch64: return &aarch64Table;
    case Architecture::power: return &powerTable;
    case Architecture::s390x: return &s390Table;
    default: return nullptr;
    }
}

}  // namespace

bool isDataWord(std::string_view mnemonic) {
    return mnemonic.starts_with('.') || mnemonic == "(bad)";
}

std::size_t archInstructionStart(std::string_view line) {
    const std::size_t colonEnd = afterAddress(line, skipBlanks(line, 0));
    if (colonEnd == std::string_view::npos || colonEnd == line.size() || !isBlank(line[colonEnd]))
        return std::string_view::npos;
    std::size_t pos = skipBlanks(line, colonEnd);
    const std::size_t tab = line.find('\t', pos);
    if (tab != std::string_view::npos && isRawBytes(line.substr(pos, tab - pos)))
        return skipBlanks(line, tab);
    if (tab == std::string_view::npos && isRawBytesAlone(line.substr(pos)))
        return std::string_view::npos;
    return pos;
}

ArchReading::ArchReading(Architecture architecture)
    : architecture_(architecture), table_(tableOf(architecture)) {}

bool ArchReading::covers(Architecture architecture) {
    return tableOf(architecture) != nullptr;
}

const ArchEntry* ArchReading::find(std::string_view mnemonic) const {
    const auto entries = table_->entries;
    const auto at = std::ranges::lower_bound(entries, mnemonic, {}, &ArchEntry::mnemonic);
    return at != entries.end() && at->mnemonic == mnemonic ? &*at : nullptr;
}

ArchInstruction ArchReading::read(std::string_view line) const {
    ArchInstruction instruction;
    const std::size_t start = archInstructionStart(line);
    if (start == std::string_view::npos || start == line.size())
        return instruction;
    std::size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    const std::string_view mnemonic = line.substr(start, end - start);
    // Relocation lines (R_AARCH64_CALL26) and a file header whose name is
    // hexadecimal hold no instruction.
    if ((mnemonic.front() >= 'A' && mnemonic.front() <= 'Z') || mnemonic == "file")
        return instruction;
    instruction.mnemonic = mnemonic;
    instruction.operands = line.substr(skipBlanks(line, end));
    if (isDataWord(mnemonic)) {
        instruction.kind = ArchLineKind::data;
        return instruction;
    }
    const ArchEntry* entry = table_ != nullptr ? find(mnemonic) : nullptr;
    if (entry == nullptr) {
        instruction.kind = ArchLineKind::unknown;
        return instruction;
    }
    OperandReading operands;
    switch (architecture_) {
    case Architecture::aarch64:
        operands = readAarch64Operands(mnemonic, instruction.operands);
        break;
    case Architecture::power:
        operands = readPowerOperands(mnemonic, instruction.operands);
        break;
    default:
        operands = readS390Operands(mnemonic, instruction.operands);
        break;
    }
    FeatureMask needs = entry->needs[static_cast<std::size_t>(operands.kind)];
    // A form the operands do not show: the first the mnemonic has (an SVE
    // instruction on general registers alone, cntw x0).
    for (std::size_t k = 0; needs == 0 && k < operandKindCount; ++k)
        needs = entry->needs[k];
    instruction.kind = ArchLineKind::instruction;
    instruction.features = needs;
    instruction.vector = operands.vector;
    instruction.width = operands.width;
    return instruction;
}

std::size_t ArchReading::levelOf(FeatureMask used) const {
    const FeatureMask levelBits = used & table_->levelFeatures;
    for (std::size_t l = 0; l < table_->levels.size(); ++l)
        if ((table_->levels[l].includes & levelBits) == levelBits)
            return l;
    return table_->levels.size() - 1;
}

std::string ArchReading::levelText(FeatureMask used) const {
    if (table_ == nullptr)
        return "";
    const ArchLevel* level = &table_->levels[levelOf(used)];
    std::string text(level->name);
    const FeatureMask extras = used & ~level->includes & ~table_->levelFeatures & ~baseFeature;
    for (std::size_t bit = 0; bit < table_->features.size(); ++bit)
        if (((extras >> bit) & 1U) != 0)
            text.append(" + ").append(table_->features[bit].levelName);
    return text;
}
