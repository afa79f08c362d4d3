/*
 * Logs each instruction line and its mnemonic, counts the mnemonic, and words the totals; a line
 * without a mnemonic is logged but not counted.
 */
#include "census.h"

void countInstructionLine(std::string_view localLine, std::string_view instr,
                          const SimdTable& simdInstr, Census& census, Log& log) {
    log.line(localLine);
    if (instr.empty())
        return;
    log.line(instr);
    countMnemonic(instr, simdInstr, census);
}

std::string censusReport(const Census& census) {
    return "The result is:\n" + std::to_string(census.simd) + " SIMD instructions\n" +
           std::to_string(census.total) + " Total instructions\n";
}
