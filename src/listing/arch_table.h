#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The instruction table of one processor architecture besides x86-64
// (aarch64, POWER, s390x), generated from GNU binutils' opcode sources by
// tools/gen_<architecture>_table.py.
//
// A set of features is a mask: bit i is the table's feature i. Bit 0 is
// `base`, what every processor of the architecture runs; some bits name a
// level alone (armv8.2-a, POWER9, z14), and the levels say which features
// each includes.
using FeatureMask = std::uint64_t;

inline constexpr FeatureMask baseFeature = 1;

// The kinds of register an instruction's operands name, which tell its forms
// apart where one mnemonic has several (aarch64's add on x, v or z
// registers). The tables of POWER and s390x use `general` alone.
enum class OperandKind : std::uint8_t { general, fp, vector, sve, sme, count };

inline constexpr std::size_t operandKindCount = static_cast<std::size_t>(OperandKind::count);

struct ArchFeature {
    std::string_view name;       // as a report names it: "SVE", "VSX", "Vector Facility"
    std::string_view levelName;  // as the level text names it: "sve"
};

struct ArchLevel {
    std::string_view name;  // "armv8.2-a", "ISA 3.0 (POWER9)", "z14"
    FeatureMask includes;   // the features every processor of the level has
};

// One mnemonic as objdump prints it, with the features of each of its forms
// by operand kind (0: no form of that kind).
struct ArchEntry {
    std::string_view mnemonic;
    std::array<FeatureMask, operandKindCount> needs;
};

struct ArchTable {
    std::span<const ArchFeature> features;  // by bit
    std::span<const ArchLevel> levels;      // the lowest first
    std::span<const ArchEntry> entries;     // sorted by mnemonic, unique
    FeatureMask levelFeatures;              // the bits that name a level alone
    std::string_view source;                // "GNU binutils <version>"
};

extern const ArchTable aarch64Table;
extern const ArchTable powerTable;
extern const ArchTable s390Table;
