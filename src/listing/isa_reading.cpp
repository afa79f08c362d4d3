#include "isa_reading.h"

#include "listing_layout.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Byte by byte: mnemonics and operand words are short, and a call of
// memcmp costs more.
bool sameBytes(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return x == y; });
}

bool beginsWith(std::string_view word, std::string_view start) {
    return sameBytes(word.substr(0, start.size()), start);
}

// rex, rex.W, rex.WRXB, ...: a prefix that the table does not hold.
bool isRexPrefix(std::string_view word) {
    return beginsWith(word, "rex");
}

// objdump's marks of an instruction's encoding, which stand before it.
InstructionText::Pseudo pseudoPrefix(std::string_view word) {
    if (word == "{vex}" || word == "{vex3}")
        return InstructionText::Pseudo::vex;
    if (word == "{evex}")
        return InstructionText::Pseudo::evex;
    return InstructionText::Pseudo::none;
}

bool isWordByte(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// objdump --disassembler-color writes escape sequences (ESC [ 33 m) around
// the mnemonic and each operand.
constexpr char escape = escapeByte;

// The position after the escape sequence at `pos`.
std::size_t skipEscape(std::string_view text, std::size_t pos) {
    return std::min(text.find('m', pos), text.size() - 1) + 1;
}

// The position of the first byte at or after `pos` that is neither a blank
// nor in an escape sequence.
std::size_t skipEscapes(std::string_view text, std::size_t pos) {
    pos = skipBlanks(text, pos);
    while (pos < text.size() && text[pos] == escape)
        pos = skipBlanks(text, skipEscape(text, pos));
    return pos;
}

// One word of the instruction column: its end, and the mnemonic in it with
// its hash (jne,pt gives jne, fneni(8087 only) gives fneni, (bad) stays
// whole), found in one pass over its bytes.
struct Word {
    std::size_t end;
    std::string_view mnemonic;
    std::uint64_t hash;
};

// What a byte is to a word of the instruction column, looked up: one load in
// place of four comparisons on each byte of every mnemonic.
enum class WordByte : unsigned char { inWord, end, cut };

constexpr std::array<WordByte, 256> wordBytes = [] {
    std::array<WordByte, 256> kinds{};
    for (unsigned char c : std::string_view(" \t\x1b"))
        kinds[c] = WordByte::end;
    kinds[','] = kinds['('] = WordByte::cut;
    return kinds;
}();

Word wordAt(std::string_view text, std::size_t pos) {
    auto kind = [&](std::size_t i) { return wordBytes[static_cast<unsigned char>(text[i])]; };
    std::uint64_t hash = IsaTable::hashSeed;
    std::size_t end = pos;
    // A comma or a bracket cuts the mnemonic only after its first byte.
    if (end < text.size() && kind(end) == WordByte::cut)
        hash = IsaTable::hashStep(hash, text[end++]);
    while (end < text.size() && kind(end) == WordByte::inWord)
        hash = IsaTable::hashStep(hash, text[end++]);
    const std::size_t cut = end;
    while (end < text.size() && kind(end) != WordByte::end)
        ++end;
    return {end, text.substr(pos, cut - pos), hash};
}

// The number after a register's name ("xmm17" -> 17), or -1.
int registerNumber(std::string_view word, std::string_view name) {
    if (!beginsWith(word, name) || word.size() == name.size() || word.size() > name.size() + 2)
        return -1;
    int n = 0;
    for (char c : word.substr(name.size())) {
        if (!isDigit(c))
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// What the operands say about the form, and about the vector work: each
// operand that is a vector register alone (for the register copies and the
// zeroing idioms).
struct OperandMarks {
    bool evex = false;  // an EVEX-only operand feature
    bool zmm = false;   // a 512-bit register or memory operand
    bool ymm = false;
    bool xmm = false;
    bool mmx = false;
    bool attMemory = false;  // a memory operand in AT&T syntax: (...)
    bool memory = false;     // a memory operand in either syntax
    bool mask = false;       // {%k1}, {k1}: a masked (merging or zeroing) operation
    bool att = false;        // a register written with % (AT&T syntax)
    static constexpr std::size_t maxOperands = 4;
    std::size_t operands = 0;  // counted to maxOperands + 1
    // Per operand: the vector register it names alone, or empty.
    std::array<std::string_view, maxOperands> registerAlone{};
};

// Marks what the word says of the form; true for a vector register.
bool markWord(std::string_view word, OperandMarks& marks) {
    if (registerNumber(word, "zmm") >= 0) {
        marks.zmm = true;
        return true;
    }
    if (word == "ZMMWORD") {
        marks.zmm = true;
    } else if (int n = registerNumber(word, "ymm"); n >= 0 || word == "YMMWORD") {
        marks.ymm = true;
        marks.evex |= n >= 16;
        return n >= 0;
    } else if (int m = registerNumber(word, "xmm"); m >= 0) {
        marks.xmm = true;
        marks.evex |= m >= 16;
        return true;
    } else if (registerNumber(word, "mm") >= 0) {
        marks.mmx = true;
        return true;
    } else {
        // a mask register, or Intel syntax's embedded broadcast
        const bool maskRegister =
            word.size() == 2 && word[0] == 'k' && word[1] >= '0' && word[1] <= '7';
        marks.evex |= maskRegister || word == "BCST";
    }
    return false;
}

// {z}, {1to8}, {rn-sae}, {sae}, {%k1}, {k1}
bool isEvexDecoration(std::string_view inside) {
    return inside == "z" || inside.starts_with("1to") || inside.ends_with("sae") ||
           inside.starts_with("%k") || inside.starts_with("k");
}

// The operands read so far: the marks, and where the reading stands in the
// current operand.
struct OperandReading {
    OperandMarks marks;
    std::size_t depth = 0;           // within (...) or [...]
    bool otherThanRegister = false;  // in the current operand

    void endOperand() {
        if (marks.operands < OperandMarks::maxOperands && otherThanRegister)
            marks.registerAlone[marks.operands] = {};
        ++marks.operands;
        otherThanRegister = false;
    }

    // {z}, {1to8}, {%k1}, ...: the position after it.
    std::size_t decoration(std::string_view operands, std::size_t pos) {
        const std::size_t close = std::min(operands.find('}', pos), operands.size());
        const std::string_view inside = operands.substr(pos + 1, close - pos - 1);
        marks.evex |= isEvexDecoration(inside);
        marks.mask |= inside.starts_with("%k") || inside.starts_with("k");
        return close + 1;
    }

    // A register, a size keyword or a number: the position after it.
    std::size_t word(std::string_view operands, std::size_t pos) {
        std::size_t end = pos;
        while (end < operands.size() && isWordByte(operands[end]))
            ++end;
        const std::string_view text = operands.substr(pos, end - pos);
        const bool vectorRegister = markWord(text, marks);
        std::string_view* alone = marks.operands < OperandMarks::maxOperands
                                      ? &marks.registerAlone[marks.operands]
                                      : nullptr;
        if (vectorRegister && depth == 0 && alone != nullptr && alone->empty())
            *alone = text;
        else
            otherThanRegister = true;
        return end;
    }

    void punctuation(char c) {
        if (c == '(' || c == '[') {
            marks.memory = true;
            marks.attMemory |= c == '(';
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            endOperand();
        } else if (c == '%') {
            marks.att = true;
        } else if (c == '$' || c == '*' || c == ':') {
            otherThanRegister = true;
        }
    }
};

// Reads the operands up to a symbol name (<...>) or a comment (#), whose
// words are not registers.
OperandMarks readOperands(std::string_view operands) {
    OperandReading reading;
    std::size_t pos = 0;
    while (pos < operands.size() && operands[pos] != '<' && operands[pos] != '#') {
        const char c = operands[pos];
        if (c == escape) {
            pos = skipEscape(operands, pos);
        } else if (c == '{') {
            pos = reading.decoration(operands, pos);
        } else if (isWordByte(c)) {
            pos = reading.word(operands, pos);
        } else {
            reading.punctuation(c);
            ++pos;
        }
    }
    if (pos > 0)
        reading.endOperand();
    return reading.marks;
}

bool isEmpty(const ExtensionPair& pair) {
    return pair[0] == Extension::none;
}

bool has(const IsaEntry& entry, std::uint8_t flag) {
    return (entry.flags & flag) != 0;
}

// The form of an instruction its operands show, and whether its EVEX form
// is the 512-bit one (no AVX512VL).
struct FormReading {
    IsaForm form = IsaForm::gpr;
    bool fullLength = false;
};

FormReading formOf(const IsaEntry& entry, const OperandMarks& marks,
                   InstructionText::Pseudo pseudo) {
    const bool attMemoryIsEvex = has(entry, IsaEntry::suffixedVexMemory) && marks.attMemory;
    const bool evexMarked =
        marks.evex || marks.zmm || has(entry, IsaEntry::vexMarked) || attMemoryIsEvex;
    const bool evex = pseudo == InstructionText::Pseudo::evex ||
                      (pseudo != InstructionText::Pseudo::vex && evexMarked);
    FormReading reading;
    reading.fullLength = marks.zmm || attMemoryIsEvex;
    if (evex && !isEmpty(entry.evex))
        reading.form = IsaForm::evex;
    else if (marks.ymm || marks.zmm)
        reading.form = IsaForm::ymm;
    else if (marks.xmm)
        reading.form = IsaForm::xmm;
    else if (marks.mmx)
        reading.form = IsaForm::mmx;
    // A form the operands do not show: the mnemonic's first one (kmovw's
    // %k registers, vzeroupper's none).
    for (IsaForm f : {IsaForm::gpr, IsaForm::xmm, IsaForm::ymm, IsaForm::mmx, IsaForm::evex}) {
        if (!isEmpty(entry.form(reading.form)))
            break;
        reading.form = f;
    }
    return reading;
}

// The widest vector register of a form: an EVEX form's the operands give
// (zmm, or a 512-bit memory operand: fullLength), the others' their own.
VectorWidth formWidth(IsaForm form, const OperandMarks& marks, bool fullLength) {
    switch (form) {
    case IsaForm::mmx:
        return VectorWidth::bits64;
    case IsaForm::xmm:
        return VectorWidth::bits128;
    case IsaForm::ymm:
        return VectorWidth::bits256;
    case IsaForm::evex:
        if (marks.zmm || fullLength)
            return VectorWidth::bits512;
        return marks.ymm ? VectorWidth::bits256 : VectorWidth::bits128;
    default:
        return VectorWidth::none;
    }
}

// What the instruction does with vector registers: its form's use, but
// nothing for a copy from one vector register to another without a mask
// (movaps %xmm1,%xmm0) and for a zeroing idiom, whose two sources are one
// register: both operands of pxor %xmm0,%xmm0, the first two of AT&T's
// vpxor %xmm1,%xmm1,%xmm0, the last two of Intel's vpxor xmm0,xmm1,xmm1.
VectorUse vectorWork(const IsaEntry& entry, IsaForm form, const OperandMarks& marks) {
    const VectorUse use = entry.use(form);
    const auto& alone = marks.registerAlone;
    if (use == VectorUse::none)
        return use;
    if (has(entry, IsaEntry::registerCopy) && marks.operands == 2 && !marks.mask &&
        !alone[0].empty() && !alone[1].empty())
        return VectorUse::none;
    if (has(entry, IsaEntry::zeroingIdiom) && (marks.operands == 2 || marks.operands == 3)) {
        const std::size_t first = marks.operands == 3 && !marks.att ? 1 : 0;
        if (!alone[first].empty() && sameBytes(alone[first], alone[first + 1]))
            return VectorUse::none;
    }
    return use;
}

// What a form needs, its memory variant's own where that differs.
ExtensionPair formNeeds(const IsaEntry& entry, IsaForm form, bool memory) {
    if (has(entry, IsaEntry::memoryDiffers) && memory) {
        auto memoryForm = std::ranges::find_if(isaMemoryForms, [&](const IsaMemoryForm& m) {
            return m.mnemonic == entry.mnemonic && m.form == form;
        });
        if (memoryForm != isaMemoryForms.end())
            return memoryForm->needs;
    }
    return entry.form(form);
}

// The entry of a word's mnemonic, and in `mnemonic` the word it is for.
// objdump -M suffix marks the other encoding of a move or an operation
// between registers with ".s" (movl.s, vmovdqa.s), the same instruction:
// on a miss, such a word is looked up without it.
const IsaEntry* lookUp(const IsaTable& table, const Word& scanned, std::string_view& mnemonic) {
    mnemonic = scanned.mnemonic;
    const IsaEntry* entry = table.find(mnemonic, scanned.hash);
    if (entry != nullptr || mnemonic.size() <= 2 || !mnemonic.ends_with(".s"))
        return entry;
    const std::string_view unmarked = mnemonic.substr(0, mnemonic.size() - 2);
    entry = table.find(unmarked);
    if (entry != nullptr)
        mnemonic = unmarked;
    return entry;
}

// Eight bytes from `p`, a lane each in the order of memory whatever the
// processor's byte order: the lanes are only ever compared one by one.
std::uint64_t eightBytes(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr std::uint64_t lanes(unsigned char c) {
    return 0x0101010101010101ULL * c;
}

// 0x80 in each lane of `v` that is zero, exactly: no lane borrows from
// another.
constexpr std::uint64_t zeroLanes(std::uint64_t v) {
    constexpr std::uint64_t low7 = lanes(0x7f);
    return ~(((v & low7) + low7) | v) & lanes(0x80);
}

// An r followed by a byte of '0' to '3' at one of the eight positions from
// `p` (p[8] is read too): a lane where both differences are zero.
bool rBeforeLowDigit(const char* p) {
    const std::uint64_t notR = eightBytes(p) ^ lanes('r');
    const std::uint64_t notLowDigit = (eightBytes(p + 1) & lanes(0xfc)) ^ lanes('0');
    return zeroLanes(notR | notLowDigit) != 0;
}

// Whether the operands hold an r followed by 0 to 3, as every APX register
// (r16 to r31) does; apxRegisterByBytes runs only where they do. Eight
// positions at a time, where the byte scan stops at each r, make the check
// of libcrypto's listing 1.29 times as fast (bench/fast_paths, 2026-12-31).
bool mayNameApxRegister(std::string_view operands) {
    const char* p = operands.data();
    const std::size_t n = operands.size();
    if (n < 9) {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (p[i] == 'r' && (static_cast<unsigned char>(p[i + 1]) & 0xfc) == '0')
                return true;
        return false;
    }
    for (std::size_t i = 0; i + 9 <= n; i += 8)
        if (rBeforeLowDigit(p + i))
            return true;
    return rBeforeLowDigit(p + n - 9);  // the last positions, some again
}

}  // namespace

std::string_view apxRegisterByBytes(std::string_view operands) {
    const std::size_t n = operands.size();
    for (std::size_t r = 0; r + 2 < n; ++r) {
        const char c = operands[r];
        if (c == '<' || c == '#')
            break;
        if (c != 'r')
            continue;
        const char tens = operands[r + 1];
        const char ones = operands[r + 2];
        const int number = (tens - '0') * 10 + (ones - '0');
        const bool wordStart = r == 0 || !isWordByte(operands[r - 1]);
        const bool twoDigits =
            isDigit(tens) && isDigit(ones) && (r + 3 == n || !isDigit(operands[r + 3]));
        if (!wordStart || !twoDigits || number < 16 || number > 31)
            continue;
        std::size_t end = r + 3;
        while (end < n && isWordByte(operands[end]))
            ++end;
        const std::size_t start = r > 0 && operands[r - 1] == '%' ? r - 1 : r;
        return operands.substr(start, end - start);
    }
    return {};
}

std::string_view apxRegister(std::string_view operands) {
    return mayNameApxRegister(operands) ? apxRegisterByBytes(operands) : std::string_view{};
}

namespace {

// What binutils 2.40 never prints beside a mnemonic it knows: {evex} before
// one without an EVEX form (APX's promoted instructions), and APX's
// registers.
void markNewerWords(InstructionText& text) {
    if (!text.newerWord.empty())
        return;
    if (text.pseudo == InstructionText::Pseudo::evex && text.entry != nullptr &&
        isEmpty(text.entry->evex)) {
        text.newerWord = "{evex}";
        return;
    }
    text.newerWord = apxRegister(text.operands);
}

}  // namespace

InstructionText readInstruction(std::string_view line, const IsaTable& table) {
    InstructionText text;
    std::size_t pos = instructionStart(line);
    if (pos == std::string_view::npos || pos == line.size())
        return text;
    if (line[pos] == 'f' && line.substr(pos).starts_with("file format "))
        return text;  // the header of a file whose name is hexadecimal
    std::string_view lastPrefix;
    const IsaEntry* lastPrefixEntry = nullptr;
    while ((pos = skipEscapes(line, pos)) < line.size()) {
        const Word scanned = wordAt(line, pos);
        const std::string_view word = line.substr(pos, scanned.end - pos);
        const std::size_t next = skipBlanks(line, scanned.end);
        if (word.starts_with('{') && word.ends_with('}')) {
            if (const InstructionText::Pseudo pseudo = pseudoPrefix(word);
                pseudo != InstructionText::Pseudo::none) {
                text.pseudo = pseudo;
                lastPrefix = word;
                lastPrefixEntry = nullptr;
            } else {
                text.newerWord = word;  // {nf}, {rex2}: APX
            }
        } else if (isRexPrefix(word)) {
            lastPrefix = word;
            lastPrefixEntry = nullptr;
        } else {
            // Relocation lines (R_X86_64_PLT32) are no instructions.
            if (word.front() >= 'A' && word.front() <= 'Z')
                return text;
            std::string_view mnemonic;
            const IsaEntry* entry = lookUp(table, scanned, mnemonic);
            if (entry == nullptr || !has(*entry, IsaEntry::prefix)) {
                text.mnemonic = mnemonic;
                text.operands = line.substr(next);
                text.entry = entry;
                markNewerWords(text);
                return text;
            }
            lastPrefix = mnemonic;
            lastPrefixEntry = entry;
        }
        pos = next;
    }
    text.mnemonic = lastPrefix;
    text.entry = lastPrefixEntry;
    return text;
}

std::string_view unknownWord(const InstructionText& instruction) {
    return instruction.newerWord.empty() ? instruction.mnemonic : instruction.newerWord;
}

IsaTable::IsaTable() : slots_(8192, 0) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < isaEntries.size(); ++i) {
        std::size_t slot = hash(isaEntries[i].mnemonic) & mask;
        while (slots_[slot] != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint16_t>(i + 1);
    }
}

std::uint64_t IsaTable::hash(std::string_view text) {
    std::uint64_t h = hashSeed;
    for (char c : text)
        h = hashStep(h, c);
    return h;
}

const IsaEntry* IsaTable::find(std::string_view mnemonic) const {
    return find(mnemonic, hash(mnemonic));
}

const IsaEntry* IsaTable::find(std::string_view mnemonic, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        const IsaEntry& entry = isaEntries[slots_[slot] - 1];
        if (sameBytes(entry.mnemonic, mnemonic))
            return &entry;
    }
    return nullptr;
}

namespace {

// A prefix alone on its line (lock, bnd, rex.W, {vex}), which changes no
// instruction there: base, whatever it means before an instruction.
bool isPrefixAlone(const InstructionText& instruction) {
    if (instruction.entry != nullptr)
        return has(*instruction.entry, IsaEntry::prefix);
    return isRexPrefix(instruction.mnemonic) ||
           pseudoPrefix(instruction.mnemonic) != InstructionText::Pseudo::none;
}

// tzcnt, tzcntl, tzcntq, tzcntw: the only BMI1 mnemonics that begin so.
bool isTzcnt(const IsaNeeds& needs, const IsaEntry& entry) {
    return needs.extensions[0] == Extension::bmi1 && entry.mnemonic.starts_with("tzcnt");
}

}  // namespace

IsaNeeds isaNeeds(const InstructionText& instruction) {
    if (!instruction.newerWord.empty())
        return {};
    // Most instructions have one form (mov, add, call): their operands need
    // not be read, which makes the reading of a real library's listing 1.70
    // times as fast (bench/RESULTS.md, 2026-12-31). A prefix, which is
    // alone on its line here, is read below.
    // So have the vector instructions of one form but for those whose
    // operands make a copy or a zeroing idiom and the EVEX ones, whose width
    // the operands give.
    constexpr std::uint8_t operandsMatter = IsaEntry::registerCopy | IsaEntry::zeroingIdiom;
    if (instruction.entry == nullptr || !has(*instruction.entry, IsaEntry::oneForm) ||
        has(*instruction.entry, IsaEntry::prefix))
        return isaNeedsOfOperands(instruction);
    const IsaEntry& entry = *instruction.entry;
    IsaForm form = IsaForm::gpr;
    for (IsaForm f : {IsaForm::gpr, IsaForm::xmm, IsaForm::ymm, IsaForm::mmx, IsaForm::evex})
        if (!isEmpty(entry.form(f))) {
            form = f;
            break;
        }
    IsaNeeds needs;
    needs.vector = entry.use(form);
    if (needs.vector != VectorUse::none &&
        (form == IsaForm::evex || (entry.flags & operandsMatter) != 0))
        return isaNeedsOfOperands(instruction);
    if (needs.vector != VectorUse::none)
        needs.width = formWidth(form, OperandMarks{}, false);
    needs.known = true;
    needs.extensions = {entry.form(form)[0], entry.form(form)[1], Extension::none};
    needs.tzcnt = isTzcnt(needs, entry);
    return needs;
}

IsaNeeds isaNeedsOfOperands(const InstructionText& instruction) {
    IsaNeeds needs;
    if (!instruction.newerWord.empty())
        return needs;
    const IsaEntry* entry = instruction.entry;
    if (isPrefixAlone(instruction)) {
        needs.known = true;
        needs.extensions[0] = Extension::base;
        return needs;
    }
    if (entry == nullptr)
        return needs;
    needs.known = true;
    const OperandMarks marks = readOperands(instruction.operands);
    const FormReading reading = formOf(*entry, marks, instruction.pseudo);
    const ExtensionPair pair = formNeeds(*entry, reading.form, marks.memory);
    const bool vectorLength = reading.form == IsaForm::evex &&
                              has(*entry, IsaEntry::evexVectorLength) && !reading.fullLength &&
                              (marks.xmm || marks.ymm);
    needs.extensions = {pair[0], pair[1], vectorLength ? Extension::avx512vl : Extension::none};
    needs.tzcnt = isTzcnt(needs, *entry);
    needs.vector = vectorWork(*entry, reading.form, marks);
    if (needs.vector != VectorUse::none)
        needs.width = formWidth(reading.form, marks, reading.fullLength);
    return needs;
}
