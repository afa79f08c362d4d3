/*
 * Maps an object format word to a processor architecture by comparing its ending with a constant
 * table, and an architecture to its printed name. Input that matches nothing gives `other`, not an
 * error.
 */
#include "architecture.h"

#include <array>

namespace {

struct FormatEnding {
    std::string_view ending;
    Architecture architecture;
};

// By the end of the format word, which names the processor after the
// container (elf64-, elf32-, pei-, pe-, mach-o-).
constexpr std::array<FormatEnding, 8> formatEndings{{
    {"-x86-64", Architecture::x86_64},
    {"-littleaarch64", Architecture::aarch64},
    {"-bigaarch64", Architecture::aarch64},
    {"-aarch64-little", Architecture::aarch64},  // pei-aarch64-little
    {"-powerpc", Architecture::power},
    {"-powerpcle", Architecture::power},
    {"-rs6000", Architecture::power},  // aixcoff64-rs6000
    {"-s390", Architecture::s390x},
}};

}  // namespace

Architecture architectureOfFormat(std::string_view format) {
    // No ending is a suffix of another, so the table's order does not matter: elf64-powerpcle
    // fails "-powerpc" and matches "-powerpcle".
    for (const FormatEnding& f : formatEndings)
        if (format.ends_with(f.ending))
            return f.architecture;
    return Architecture::other;
}

std::string_view architectureName(Architecture architecture) {
    switch (architecture) {
    case Architecture::x86_64: return "x86-64";
    case Architecture::aarch64: return "aarch64";
    case Architecture::power: return "POWER";
    case Architecture::s390x: return "s390x";
    case Architecture::other: break;
    }
    // Reached by `other` and by a value outside the enumeration.
    return "other";
}
