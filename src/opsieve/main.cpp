// opsieve: counts the SIMD mnemonics in a disassembly listing that GNU
// objdump printed, and all mnemonics, tracing each counted line on standard
// error, and reports both counts.

#include "input.h"
#include "line_reader.h"
#include "listing_lines.h"
#include "output.h"

#include <string>
#include <unistd.h>

namespace {

// "The result is:\n<simd> SIMD instructions\n<total> Total instructions\n"
std::string censusReport(const Census& census) {
    return "The result is:\n" + std::to_string(census.simd) + " SIMD instructions\n" +
           std::to_string(census.total) + " Total instructions\n";
}

}  // namespace

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    const char* path =
        checkArguments(argc, argv, log, "Usage: ./opsieve <path to .txt from objdump>");
    int objDumpRaw = openInput(path, log);
    writeOut("Successfully opened object dump. Investigating...\n");

    const SimdTable simdInstr = initSimdInstructions();
    Census census;
    TracedCensus traced(simdInstr, census, log);
    ListingScanner scanner;
    readInput(objDumpRaw, path, LineReader::bufferLimit, ReadPolicy::stopIsFatal, log,
              [&](std::string_view lines) { scanner.scanLines(lines, traced); });

    writeOut(censusReport(census));
    closeInput(objDumpRaw);
    return 0;
}
