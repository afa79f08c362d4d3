#pragma once

#include "log.h"
#include "simd_instructions.h"

#include <cstdint>
#include <string>
#include <string_view>

// The counts of one run over a listing.
struct Census {
    std::int64_t simd = 0;   // taken mnemonics that are SIMD mnemonics
    std::int64_t total = 0;  // all taken mnemonics
};

// Logs an instruction line, then its mnemonic (first word of two or more
// lowercase letters) unless it has none, and counts that mnemonic.
void countInstructionLine(std::string_view localLine, std::string_view instr,
                          const SimdTable& simdInstr, Census& census, Log& log);

// "The result is:\n<simd> SIMD instructions\n<total> Total instructions\n"
std::string censusReport(const Census& census);
