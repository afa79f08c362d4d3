#pragma once

#include "arch_table.h"
#include "architecture.h"
#include "vector_use.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The reading of one instruction line of an aarch64, POWER or s390x objdump
// listing, in one shape for the three:
//
//      0:	8b020020 	add	x0, x1, x2                 aarch64
//     44:	08 02 8b f1 	xvmaddasp vs12,vs11,vs0       POWER
//     3c:	e7 22 62 00 40 8f 	vfmasb	%v2,%v2,%v6,%v4  s390x
//
// The raw bytes (hexadecimal words or bytes, a blank and a tab after them)
// may be missing (--no-show-raw-insn): the instruction follows the address.

// What a line holds. `data` is what objdump prints for bytes it does not
// decode as an instruction (.inst, .word, .long, .short, .byte, .quad,
// (bad)); `unknown` an instruction whose mnemonic the table lacks.
enum class ArchLineKind : std::uint8_t { none, instruction, unknown, data };

struct ArchInstruction {
    ArchLineKind kind = ArchLineKind::none;
    std::string_view mnemonic;
    // Of an instruction: the features it needs, with `base` for one of no
    // feature alone (the levels' own bits aside); 0 otherwise.
    FeatureMask features = 0;
    VectorUse vector = VectorUse::none;
    VectorWidth width = VectorWidth::none;  // of a packed instruction; none otherwise
};

// .inst, .word, .long, .byte, (bad) and the like: what objdump prints for
// bytes it does not decode as an instruction, on every architecture.
bool isDataWord(std::string_view mnemonic);

// What the operands of an instruction say: which of its forms it is, and
// what it does with vector registers.
struct OperandReading {
    OperandKind kind = OperandKind::general;
    VectorUse vector = VectorUse::none;
    VectorWidth width = VectorWidth::none;
};

// An instruction on 128-bit vector registers (POWER's, s390x's): packed, or
// scalar where it works on one element. The width is that of packed vectors
// alone.
inline OperandReading vectorRegisterUse(bool oneElement) {
    if (oneElement)
        return {OperandKind::general, VectorUse::scalar, VectorWidth::none};
    return {OperandKind::general, VectorUse::packed, VectorWidth::bits128};
}

// The reading of one architecture's lines, by its table.
class ArchReading {
public:
    // aarch64, power or s390x. Any other architecture has no table here:
    // its instructions all read as unknown, its level as "".
    explicit ArchReading(Architecture architecture);

    static bool covers(Architecture architecture);

    ArchInstruction read(std::string_view line) const;

    // The lowest level whose processors run code that needs `used`, and the
    // features beyond it: "armv8.2-a + sve", "ISA 3.1 (POWER10) + MMA", "z14".
    std::string levelText(FeatureMask used) const;
    // The place in the table's levels of the level that levelText names,
    // from 0, the lowest.
    std::size_t levelOf(FeatureMask used) const;

    // The table, or nullptr where the architecture has none.
    const ArchTable* table() const { return table_; }

    // The table's entries by their mnemonic's hash, with what the reading
    // needs to know of each beforehand.
    class Index;

private:
    Architecture architecture_;
    const Index* index_;      // nullptr: no table
    const ArchTable* table_;  // nullptr: no table
};
