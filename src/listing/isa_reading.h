#pragma once

#include "extension.h"
#include "isa_table.h"
#include "vector_use.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The instruction of one objdump listing line, read for its instruction set:
// the mnemonic column after the address and, where the listing shows them,
// the raw bytes, digits included (vfmadd231ps, cvtsi2sd, endbr64). Prefixes
// (lock, rep, cs, data16, notrack, rex.W, ...) and the pseudo-prefixes
// {vex} and {evex} come before it.
struct InstructionText {
    std::string_view mnemonic;  // empty: the line holds no instruction
    std::string_view operands;  // the rest of the line, comment included
    enum class Pseudo : std::uint8_t { none, vex, evex } pseudo = Pseudo::none;
    const IsaEntry* entry = nullptr;  // the mnemonic's, or nullptr (a rex prefix, unknown)
    // A word that GNU binutils 2.40 never prints, which makes the instruction
    // unknown whatever its mnemonic: APX's pseudo-prefixes ({nf}, {rex2}),
    // {evex} before a mnemonic without an EVEX form, APX's registers (%r16
    // to %r31); empty for none.
    std::string_view newerWord;
};

class IsaTable;

// The first of APX's registers, %r16 to %r31 (r16d, r17w, r31b in Intel
// syntax), in the operands up to a symbol name (<...>) or a comment (#); ""
// for none. apxRegisterByBytes is its plain twin, which looks at each byte.
std::string_view apxRegister(std::string_view operands);
std::string_view apxRegisterByBytes(std::string_view operands);

// The word that names an unknown instruction in a report: the word binutils
// 2.40 never prints, or else the mnemonic.
std::string_view unknownWord(const InstructionText& instruction);

// Reads `line` as an objdump instruction line: the instruction after the
// address, the jump art and the raw bytes (instructionStart,
// listing_layout.h), escape sequences of --disassembler-color skipped. A line of
// raw bytes alone (a long instruction's continuation), a relocation line, a
// file header and any other line give an empty mnemonic. With only prefixes
// on the line, the last prefix is the mnemonic.
InstructionText readInstruction(std::string_view line, const IsaTable& table);

// What an instruction needs: up to three extensions (a form's two and
// AVX512VL), or `known` false for a mnemonic the table lacks or a newer word.
// `tzcnt` marks tzcnt, a BMI1 instruction that a processor without BMI1 runs
// as bsf (its encoding is rep bsf): gcc emits it for __builtin_ctz at every
// level, so it alone does not make code need x86-64-v3.
// `vector` says what it does with vector registers and `width` is the widest
// vector register or memory operand it names.
struct IsaNeeds {
    std::array<Extension, 3> extensions{};
    bool known = false;
    bool tzcnt = false;
    VectorUse vector = VectorUse::none;
    VectorWidth width = VectorWidth::none;
};

// The mnemonics GNU objdump prints for x86-64, with what each form needs
// (isa_table.h), looked up by hash.
class IsaTable {
public:
    IsaTable();

    // The entry of a mnemonic, or nullptr; with the mnemonic's hash as
    // hash() gives it.
    const IsaEntry* find(std::string_view mnemonic) const;
    const IsaEntry* find(std::string_view mnemonic, std::uint64_t hash) const;

    // FNV-1a, one byte at a time.
    static constexpr std::uint64_t hashSeed = 0xcbf29ce484222325ULL;
    static constexpr std::uint64_t hashStep(std::uint64_t h, char c) {
        return (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    static std::uint64_t hash(std::string_view text);

private:
    std::vector<std::uint16_t> slots_;  // entry number + 1; 0: free
};

// What the instruction needs, its form read from the operands: a zmm
// register, a mask register (%k0-%k7, {%k1}), {z}, xmm or ymm 16-31, an
// embedded broadcast ({1to8}, Intel's BCST) or rounding ({rn-sae}, {sae})
// make it EVEX; otherwise the widest register named decides.
IsaNeeds isaNeeds(const InstructionText& instruction);

// The same, the operands read for every mnemonic: the plain twin of
// isaNeeds, which skips them where the mnemonic has one form.
IsaNeeds isaNeedsOfOperands(const InstructionText& instruction);
