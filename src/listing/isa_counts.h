#pragma once

#include "extension.h"
#include "isa_reading.h"

#include <array>
#include <cstdint>
#include <string>

// The instructions of a function or a listing counted per extension: each
// instruction counts once toward every extension it needs.
struct IsaCounts {
    // By indexOf(Extension); [0], Extension::none, counts nothing.
    std::array<std::int64_t, extensionCount> perExtension{};
    std::int64_t unknown = 0;  // instructions whose mnemonic the table lacks
    std::int64_t tzcnt = 0;    // of the BMI1 instructions, those that run as bsf without it

    void add(const IsaNeeds& needs);
    void add(const IsaCounts& other);

    // The x86-64 level the instructions need: 1 to 4 (1 with none at all),
    // the highest that their extensions presuppose (presupposedLevel). BMI1
    // counts toward it only with an instruction besides tzcnt.
    int level() const;
    // "v3", or "v3 + AES + PCLMULQDQ" with the extensions that no level
    // includes, in the order of the Extension enumeration.
    std::string levelText() const;
    // "AVX2 120, FMA 12, base 400": the extensions present and their counts,
    // most instructions first, ties in the order of the enumeration, and
    // "unknown N" last if any; `separator` between the items, `between`
    // between a name and its count.
    std::string extensionsText(std::string_view separator, std::string_view between) const;
};
