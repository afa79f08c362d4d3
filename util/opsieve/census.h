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

// Counts a line's mnemonic, if it has one (`instr` not empty): one more in
// all, and one more SIMD mnemonic when it is a key of the table.
inline void countMnemonic(std::string_view instr, const SimdTable& simdInstr, Census& census) {
    if (instr.empty())
        return;
    if (simdInstr.contains(instr))
        ++census.simd;
    ++census.total;
}

// Logs an instruction line, then its mnemonic (first word of two or more
// lowercase letters) unless it has none, and counts that mnemonic.
void countInstructionLine(std::string_view localLine, std::string_view instr,
                          const SimdTable& simdInstr, Census& census, Log& log);

// opsieve's census of the lines a scan hands out (listing_scan.h): each
// instruction line logged and counted by countInstructionLine.
class TracedCensus {
public:
    TracedCensus(const SimdTable& simdInstr, Census& census, Log& log)
        : simdInstr_(&simdInstr), census_(&census), log_(&log) {}

    void everyLine(std::string_view /*line*/) {}
    void instructionLine(std::string_view line, std::string_view instr) {
        countInstructionLine(line, instr, *simdInstr_, *census_, *log_);
    }

private:
    const SimdTable* simdInstr_;
    Census* census_;
    Log* log_;
};

// "The result is:\n<simd> SIMD instructions\n<total> Total instructions\n"
std::string censusReport(const Census& census);
