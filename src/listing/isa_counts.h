#pragma once

#include "arch_reading.h"
#include "architecture.h"
#include "extension.h"
#include "isa_reading.h"
#include "vector_use.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// "-", "64", "128", "256", "512" or "scalable": the width column.
std::string_view vectorWidthText(VectorWidth width);

// What the ISA reading counts of a function or a listing on any processor:
// the instructions read, those on packed vectors and on one element, and the
// widest vector register of the packed ones. The columns vector, scalar and
// width come from these alone.
struct VectorCounts {
    std::int64_t instructions = 0;  // known and unknown
    std::int64_t vector = 0;
    std::int64_t scalar = 0;
    VectorWidth width = VectorWidth::none;

    void add(VectorUse use, VectorWidth instructionWidth) {
        ++instructions;
        vector += use == VectorUse::packed ? 1 : 0;
        scalar += use == VectorUse::scalar ? 1 : 0;
        if (use == VectorUse::packed && instructionWidth > width)
            width = instructionWidth;
    }
    void add(const VectorCounts& other);
};

// The instructions of a function or a listing counted per extension of its
// architecture: on x86-64 each instruction counts once toward every x86-64
// extension it needs, on aarch64, POWER and s390x toward every feature of
// its architecture's table (arch_table.h). What is each architecture's own
// (the extensions, the levels, the processors that have them) stays behind
// level(), levelText(), extensionsText() and noSingleProcessor(); the report
// reads nothing else of it.
struct IsaCounts {
    Architecture architecture = Architecture::x86_64;
    // Counts of two architectures added up, which no level describes.
    bool mixed = false;
    // x86-64's, by indexOf(Extension); [0], Extension::none, counts nothing.
    std::array<std::int64_t, extensionCount> perExtension{};
    // The other architectures', by bit of their table's FeatureMask.
    std::array<std::int64_t, 64> perFeature{};
    std::int64_t unknown = 0;  // instructions the table does not know
    // objdump's data words (.byte, .long, .inst, (bad)): no instructions,
    // and they need no level.
    std::int64_t data = 0;
    std::int64_t tzcnt = 0;    // of the BMI1 instructions, those that run as bsf without it
    VectorCounts vectors;

    void add(const IsaNeeds& needs);
    // An aarch64, POWER or s390x line: an instruction, an unknown one, or data.
    void add(const ArchInstruction& instruction);
    void add(const IsaCounts& other);

    // Nothing counted: no instruction and no data.
    bool empty() const { return vectors.instructions == 0 && data == 0; }
    // The counts of an architecture whose table reads it, and of one alone.
    bool hasLevel() const { return !mixed && architecture != Architecture::other; }

    // The level the instructions need, from 1 (the architecture's lowest,
    // also with none at all). On x86-64, 1 to 4, the highest that their
    // extensions presuppose (presupposedLevel); BMI1 counts toward it only
    // with an instruction besides tzcnt. Elsewhere the place of the
    // architecture's level in its table, from the lowest.
    int level() const;
    // The level as a sentence names it alone: "v3", "armv8.2-a".
    std::string levelName() const;
    // The level as a row shows it. On x86-64: "v3"; "v3 (AVX, FMA only)"
    // when the instructions use only some of the extensions that v2, v3 or
    // v4 adds; the extensions that no level includes after it, in the order
    // of the Extension enumeration ("v3 + AES + PCLMULQDQ"). Elsewhere the
    // table's level and the features beyond it ("armv8.2-a + sve"). "at least
    // v3" with an unknown instruction, which may need more. `named`:
    // "x86-64-v3". "-" without a level (hasLevel).
    std::string levelText(bool named = false) const;
    // True when every processor of the architecture runs the code: its
    // lowest level, nothing beyond it, no unknown instruction.
    bool runsEverywhere() const;
    // True when no single processor has all the extensions: AMD's XOP, FMA4
    // or 3DNow!, or VIA's PadLock, beside AVX-512.
    bool noSingleProcessor() const;
    // "AVX2 120, FMA 12, base 400": the extensions (or features) present and
    // their counts, most instructions first, ties in the order of the
    // enumeration (or of the table), and "unknown N" and "data N" last if
    // any; `separator` between the items, `between` between a name and its
    // count. The features that name a level alone (armv8.2-a's v8.2) are
    // left out: the level says them.
    std::string extensionsText(std::string_view separator, std::string_view between) const;

private:
    FeatureMask features() const;  // the bits of perFeature that count something
};
