// opsieve-functions: the census of each function of a GNU objdump listing,
// by opsieve's counting rules, in one pass over the listing.

#include "command_line.h"
#include "function_census.h"
#include "function_report.h"
#include "input.h"
#include "listing_lines.h"
#include "output.h"

#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr ProgramText program = {
    "opsieve-functions",
    "Usage: opsieve-functions [OPTION]... LISTING\n",
    "The census of each function of a GNU objdump disassembly listing, by opsieve's\n"
    "rules: per function its address, SIMD instructions, all instructions, the SIMD\n"
    "share and its name, most instructions first; then the lines outside functions\n"
    "and the totals, which are opsieve's census of the listing. LISTING may be -\n"
    "(standard input), a pipe or any file that can be read.\n"
    "\n"
    "  --format=FORMAT  text (aligned columns, the default) or tsv (tab-separated,\n"
    "                   with the heading address member simd total share name)\n"
    "  --isa            also the instruction-set extensions each function uses, with\n"
    "                   counts, the x86-64 level (v1 to v4) it needs, its packed\n"
    "                   (vector) and scalar SIMD instructions and the widest vector\n"
    "                   register; the text form ends with the level of the whole\n"
    "                   listing and the functions that use vectors\n"
    "  --help           display this help and exit\n"
    "  --version        output version information and exit\n"
    "\n"
    "Disassemble with objdump -d --no-show-raw-insn: in the raw-bytes column a byte\n"
    "such as c5 or fd can stand in for a mnemonic.\n"
    "Exit status: 0 after a report; 1 when the listing cannot be opened or read, is\n"
    "empty, holds a line over 64 MiB or no function header, or when the report\n"
    "cannot be written; 2 for a usage error.\n",
};

enum : int { formatOption = 1, isaOption };

// The longest line read, line feed included: far beyond any symbol name (a
// listing of 70,000-byte names is an ordinary one), and a bound on memory
// for an input without line feeds, such as /dev/zero.
constexpr std::size_t lineLimit = std::size_t(64) << 20;

}  // namespace

int main(int argc, char** argv) {
    Log log(STDERR_FILENO);
    OutputFormat format = OutputFormat::text;
    bool isa = false;
    const option options[] = {{"format", required_argument, nullptr, formatOption},
                              {"isa", no_argument, nullptr, isaOption}};
    const int first = readOptions(argc, argv, program, options,
                                  [&](int option, const char* argument) {
                                      if (option == isaOption)
                                          isa = true;
                                      else
                                          format = readOutputFormat(program, argument);
                                  });
    if (first >= argc)
        usageError(program, "missing LISTING operand");
    if (first + 1 < argc)
        usageError(program, "extra operand '" + std::string(argv[first + 1]) + "'");
    const std::string path = argv[first];
    const int listing = openNamedInput(path.c_str(), log);

    const SimdTable simdInstr = initSimdInstructions();
    const std::optional<IsaTable> isaTable = isa ? std::optional<IsaTable>(std::in_place) : std::nullopt;
    FunctionCensus functions(simdInstr, isaTable ? &*isaTable : nullptr);
    ListingScanner scanner;
    // Lines past opsieve's 65,535 bytes: a call to a long C++ symbol is a real listing.
    readInput(listing, path.c_str(), lineLimit, ReadPolicy::emptyOrStopIsFatal, log,
              [&](std::string_view lines) { scanner.scanLines(lines, functions); });
    if (functions.rows().empty())
        log.fatal(path + ": no function header (such as 0000000000401000 <main>:) in the listing");
    if (functions.showsRawBytes())
        log.line(path + ": the instruction lines show raw bytes, and a byte such as c5 or fd "
                        "may stand in for a mnemonic; disassemble with objdump --no-show-raw-insn");

    if (!functions.unknownMnemonics().empty()) {
        std::string list;
        for (const std::string& mnemonic : functions.unknownMnemonics())
            list += " " + shownName(mnemonic);
        log.line(path + ": instructions that the ISA table (" + std::string(isaTableSource) +
                 ") does not know, counted as unknown:" + list +
                 (functions.moreUnknownMnemonics() ? " and more" : ""));
    }
    if (const std::size_t mixed = rowsWithoutSingleProcessor(functions); mixed > 0)
        log.line(path + ": " + std::to_string(mixed) +
                 (mixed == 1 ? " function uses" : " functions use") +
                 " extensions that no single processor has, marked \"no single processor\": "
                 "code paths that a program chooses between at run time within one symbol's "
                 "span, data decoded as code, or a stripped file, whose rows are the spans "
                 "between its exported symbols; disassemble a build with symbols, or one "
                 "function with objdump --disassemble=SYMBOL");

    writeReport(functionReport(functions, format), log);
    closeInput(listing);
    return 0;
}
