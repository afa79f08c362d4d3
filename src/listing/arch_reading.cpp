#include "arch_reading.h"

#include "aarch64_operands.h"
#include "listing_layout.h"
#include "operand_words.h"
#include "power_operands.h"
#include "s390_operands.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A mnemonic's last 16 bytes, shifted into two words by arithmetic (so the
// same on every byte order), and its length: a lookup compares three words
// where a comparison byte by byte left the loop at a different length on
// each line. Mnemonics of more than 16 bytes are compared whole besides.
struct MnemonicKey {
    std::uint64_t last = 0;     // the last eight bytes, the last lowest
    std::uint64_t before = 0;   // the eight before them
    std::uint32_t size = 0;

    void append(char c) {
        before = before << 8 | last >> 56;
        last = last << 8 | static_cast<unsigned char>(c);
        ++size;
    }

    static MnemonicKey of(std::string_view text) {
        MnemonicKey key;
        for (char c : text)
            key.append(c);
        return key;
    }

    bool operator==(const MnemonicKey&) const = default;

    std::uint64_t hash() const {
        const std::uint64_t mixed = (last ^ (before * 0xc2b2ae3d27d4eb4fULL) ^ size) * 0x9e3779b97f4a7c15ULL;
        return mixed >> 32;
    }
};

// The features an instruction of `entry` needs in the form `kind`.
FeatureMask formNeeds(const ArchEntry& entry, OperandKind kind, const ArchTable& table) {
    FeatureMask needs = entry.needs[static_cast<std::size_t>(kind)];
    // A form the operands do not show: the first the mnemonic has (an SVE
    // instruction on general registers alone, cntw x0).
    for (std::size_t k = 0; needs == 0 && k < operandKindCount; ++k)
        needs = entry.needs[k];
    // Base is what an instruction of no feature counts toward, as on x86-64.
    if ((needs & ~(baseFeature | table.levelFeatures)) != 0)
        needs &= ~baseFeature;
    return needs;
}

}  // namespace

// Looked up by hash, in open addressing: a binary search over a few thousand
// mnemonics took most of the reading's time.
class ArchReading::Index {
public:
    // What a line's reading needs of an entry, in one place: of most lines,
    // all it needs.
    struct Record {
        MnemonicKey key;
        bool operandsMatter = false;
        FeatureMask generalNeeds = 0;  // formNeeds of the general form
    };

    explicit Index(const ArchTable& table) : table_(&table) {
        std::size_t size = 1;
        while (size < 4 * table.entries.size())
            size *= 2;
        slots_.assign(size, 0);
        const FeatureMask plain = baseFeature | table.levelFeatures;
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            const ArchEntry& entry = table.entries[i];
            // One form, on general registers, of no extension (b, bl, ret;
            // POWER's addi, s390x's lghi): its operands name no vector
            // register and change nothing of its reading.
            const bool generalOnly = std::all_of(entry.needs.begin() + 1, entry.needs.end(),
                                                 [](FeatureMask m) { return m == 0; });
            records_.push_back({MnemonicKey::of(entry.mnemonic),
                                !generalOnly || (entry.needs[0] & ~plain) != 0,
                                formNeeds(entry, OperandKind::general, table)});
            std::size_t slot = records_.back().key.hash() & (size - 1);
            while (slots_[slot] != 0)
                slot = (slot + 1) & (size - 1);
            slots_[slot] = static_cast<std::uint16_t>(i + 1);
        }
    }

    // The record of `mnemonic`, whose key is `key`, or nullptr.
    const Record* find(std::string_view mnemonic, const MnemonicKey& key) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = key.hash() & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
            const Record& record = records_[slots_[slot] - 1U];
            if (record.key == key && (key.size <= 16 || sameText(entryOf(record).mnemonic, mnemonic)))
                return &record;
        }
        return nullptr;
    }

    const ArchEntry& entryOf(const Record& record) const {
        return table_->entries[static_cast<std::size_t>(&record - records_.data())];
    }

    const ArchTable& table() const { return *table_; }

private:
    const ArchTable* table_;
    std::vector<std::uint16_t> slots_;  // entry number + 1; 0: free
    std::vector<Record> records_;       // by entry number
};

namespace {

const ArchReading::Index* indexOf(Architecture architecture) {
    static const ArchReading::Index aarch64(aarch64Table);
    static const ArchReading::Index power(powerTable);
    static const ArchReading::Index s390x(s390Table);
    switch (architecture) {
    case Architecture::aarch64: return &aarch64;
    case Architecture::power: return &power;
    case Architecture::s390x: return &s390x;
    default: return nullptr;
    }
}

}  // namespace

bool isDataWord(std::string_view mnemonic) {
    return mnemonic.starts_with('.') || (mnemonic.starts_with('(') && mnemonic == "(bad)");
}

ArchReading::ArchReading(Architecture architecture)
    : architecture_(architecture), index_(indexOf(architecture)) {
    table_ = index_ != nullptr ? &index_->table() : nullptr;
}

bool ArchReading::covers(Architecture architecture) {
    return indexOf(architecture) != nullptr;
}

ArchInstruction ArchReading::read(std::string_view line) const {
    ArchInstruction instruction;
    const std::size_t start = archInstructionStart(line);
    if (start == std::string_view::npos || start == line.size())
        return instruction;
    std::size_t end = start;
    MnemonicKey key;
    for (; end < line.size() && !isBlank(line[end]); ++end)
        key.append(line[end]);
    const std::string_view mnemonic(line.data() + start, end - start);
    // Relocation lines (R_AARCH64_CALL26) and a file header whose name is
    // hexadecimal hold no instruction.
    if ((mnemonic.front() >= 'A' && mnemonic.front() <= 'Z') ||
        (mnemonic.front() == 'f' && sameText(mnemonic, "file")))
        return instruction;
    instruction.mnemonic = mnemonic;
    if (isDataWord(mnemonic)) {
        instruction.kind = ArchLineKind::data;
        return instruction;
    }
    const Index::Record* record = index_ != nullptr ? index_->find(mnemonic, key) : nullptr;
    if (record == nullptr) {
        instruction.kind = ArchLineKind::unknown;
        return instruction;
    }
    instruction.kind = ArchLineKind::instruction;
    // Most mnemonics have one form, whose operands need no reading.
    if (!record->operandsMatter) {
        instruction.features = record->generalNeeds;
        return instruction;
    }
    const std::size_t operandsStart = skipBlanks(line, end);
    const std::string_view operandText(line.data() + operandsStart, line.size() - operandsStart);
    OperandReading operands;
    switch (architecture_) {
    case Architecture::aarch64:
        operands = readAarch64Operands(mnemonic, operandText);
        break;
    case Architecture::power:
        operands = readPowerOperands(mnemonic, operandText);
        break;
    default:
        operands = readS390Operands(mnemonic, operandText);
        break;
    }
    instruction.features = formNeeds(index_->entryOf(*record), operands.kind, *table_);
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
