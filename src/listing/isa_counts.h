#pragma once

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

// The instructions of a function or a listing counted per x86-64 extension:
// each instruction counts once toward every extension it needs. What is
// x86-64's own (the extensions, the psABI levels, the processors that have
// them) stays behind level(), levelText(), extensionsText() and
// noSingleProcessor(); the report reads nothing else of it.
struct IsaCounts {
    // By indexOf(Extension); [0], Extension::none, counts nothing.
    std::array<std::int64_t, extensionCount> perExtension{};
    std::int64_t unknown = 0;  // instructions the table does not know
    std::int64_t tzcnt = 0;    // of the BMI1 instructions, those that run as bsf without it
    VectorCounts vectors;

    void add(const IsaNeeds& needs);
    void add(const IsaCounts& other);

    // The x86-64 level the instructions need: 1 to 4 (1 with none at all),
    // the highest that their extensions presuppose (presupposedLevel). BMI1
    // counts toward it only with an instruction besides tzcnt.
    int level() const;
    // The level as a row shows it: "v3"; "v3 (AVX, FMA only)" when the
    // instructions use only some of the extensions that v2, v3 or v4 adds;
    // the extensions that no level includes after it, in the order of the
    // Extension enumeration ("v3 + AES + PCLMULQDQ"); "at least v3" with an
    // unknown instruction, which may need more. `named`: "x86-64-v3".
    std::string levelText(bool named = false) const;
    // The processors whose levels these are.
    static constexpr std::string_view architecture = "x86-64";
    // True when no single processor has all the extensions: AMD's XOP, FMA4
    // or 3DNow!, or VIA's PadLock, beside AVX-512.
    bool noSingleProcessor() const;
    // "AVX2 120, FMA 12, base 400": the extensions present and their counts,
    // most instructions first, ties in the order of the enumeration, and
    // "unknown N" last if any; `separator` between the items, `between`
    // between a name and its count.
    std::string extensionsText(std::string_view separator, std::string_view between) const;
};
