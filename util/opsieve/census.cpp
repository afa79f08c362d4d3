#include "census.h"

#include "listing_scan.h"

void handleListingLine(std::string_view localLine, const SimdTable& simdInstr, Census& census,
                       Log& log) {
    static const ScanListingLine scanListingLine = fastestListingScan();
    const ListingScan scan = scanListingLine(localLine);
    if (!scan.instructionLine)
        return;
    log.line(localLine);
    std::string_view instr = scan.mnemonic;
    if (instr.empty())
        return;
    log.line(instr);
    if (simdInstr.contains(instr))
        ++census.simd;
    ++census.total;
}

std::string censusReport(const Census& census) {
    return "The result is:\n" + std::to_string(census.simd) + " SIMD instructions\n" +
           std::to_string(census.total) + " Total instructions\n";
}
