// opsieve-functions: the census of each function of a GNU objdump listing,
// by opsieve's counting rules, in one pass over the listing.

#include "arch_reading.h"
#include "command_line.h"
#include "function_census.h"
#include "function_report.h"
#include "input.h"
#include "listing_lines.h"
#include "output.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Prints one census row per function, plus totals, from a disassembly listing. The command line
// picks the output format and whether instruction sets are read; then one scan of the input fills
// a single census object, and everything after that only queries it. Two helpers turn the census
// into messages for the log: mnemonics its tables don't know, and code it has no table for. These
// go to standard error before the report is written, and the refusals also help decide the exit
// status.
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
    "                   counts, the level it needs (x86-64's v1 to v4, aarch64's\n"
    "                   armv8.2-a + sve, POWER's ISA 3.0 (POWER9), s390x's z14, by\n"
    "                   the architecture each object's file format line names),\n"
    "                   its packed (vector) and scalar SIMD instructions and the\n"
    "                   widest vector register; the text form ends with the level\n"
    "                   of the whole listing and the functions that use vectors\n"
    "  --help           display this help and exit\n"
    "  --version        output version information and exit\n"
    "\n"
    "Disassemble with objdump -d --no-show-raw-insn: in the raw-bytes column a byte\n"
    "such as c5 or fd can stand in for a mnemonic.\n"
    "Exit status: 0 after a report; 1 when the listing cannot be opened or read, is\n"
    "empty, holds a line over 64 MiB or no function header, when the report\n"
    "cannot be written, or with --isa when no object is of an architecture it\n"
    "reads; 2 for a usage error.\n",
};

// These values sit in the last field of main's option entries, and the callback there tells the
// options apart by them.
enum : int { formatOption = 1, isaOption };

// The architectures that the ISA reading has a table for.
constexpr std::string_view readArchitectures = "x86-64, aarch64, POWER and s390x";

// The messages on the code that the ISA reading does not read: one per
// object format without a table, naming its first member, and one for
// lines before any file header that are not x86-64's.
std::vector<std::string> refusals(const FunctionCensus& functions) {
    std::vector<std::string> messages;
    // main asks for refusals with or without --isa, so a census that reads no instruction sets
    // must give an empty list here.
    if (!functions.readsIsa())
        return messages;
    const std::string known = " (the ISA reading knows " + std::string(readArchitectures) + ")";
    // Entry m here and entry m of members() describe the same object, so the two lists must stay
    // in step: the loop finds a format by index and takes the name to print from the other list.
    const std::vector<std::string>& formats = functions.memberFormats();
    for (std::size_t m = 0; m < formats.size(); ++m) {
        // The search covers only the entries before m and returns its end when none matches. With
        // formats A, B, A, index 2 finds A at 0 and is no first occurrence, while index 0 searches
        // an empty range and is one.
        const bool first = std::find(formats.begin(), formats.begin() + static_cast<std::ptrdiff_t>(m),
                                     formats[m]) == formats.begin() + static_cast<std::ptrdiff_t>(m);
        if (!first || architectureOfFormat(formats[m]) != Architecture::other)
            continue;
        // The count runs over the whole list and includes the member named in the message, so
        // three objects of one format print as the first name "and 2 more".
        const auto members = std::count(formats.begin(), formats.end(), formats[m]);
        messages.push_back(
            shownName(functions.members()[m]) +
            (members > 1 ? " and " + std::to_string(members - 1) + " more" : std::string()) +
            ": file format " + shownName(formats[m]) +
            ", an architecture without an instruction table" + known +
            ": no level for its functions");
    }
    // Rows from before the first file header carry the noMember mark. They can stand beside rows
    // of named objects, so one listing may produce both kinds of refusal.
    const bool headerless = std::ranges::any_of(functions.rows(), [](const FunctionRow& row) {
        return row.member == FunctionRow::noMember;
    });
    if (headerless && functions.headerlessArchitecture() != Architecture::x86_64)
        messages.push_back(
            "no file format line (objdump's \"file format elf64-x86-64\"), and " +
            std::to_string(functions.headerlessUnknown()) + " of its " +
            std::to_string(functions.headerlessInstructions()) +
            " instructions are unknown to the x86-64 table but " +
            std::to_string(functions.headerlessKnownElsewhere()) + " of those are " +
            std::string(architectureName(functions.headerlessLikely())) +
            " instructions: no level for its functions; keep the file header lines of objdump's "
            "listing" + known);
    return messages;
}

// Per architecture, the mnemonics its table does not know.
std::vector<std::string> unknownMessages(const FunctionCensus& functions) {
    std::vector<std::string> messages;
    // The order here is the order of the messages in the log. An architecture left out of this
    // list would have its unknown mnemonics go unreported.
    for (Architecture architecture : {Architecture::x86_64, Architecture::aarch64,
                                      Architecture::power, Architecture::s390x}) {
        const std::vector<std::string>& unknown = functions.unknownMnemonics(architecture);
        const bool x86 = architecture == Architecture::x86_64;
        // When no object is named and the headerless code is not taken for x86-64, the x86-64 list
        // is skipped: refusals() already gives the number of instructions unknown to that table.
        // As soon as one object is named, the list is printed again.
        if (unknown.empty() || (x86 && functions.members().empty() &&
                                functions.headerlessArchitecture() != Architecture::x86_64))
            continue;
        std::string message;
        if (!x86)
            message.append(architectureName(architecture)).append(" ");
        // The table pointer is dereferenced without a test, so each architecture in the loop other
        // than x86-64 must have a table.
        message.append("instructions that the ISA table (")
            .append(x86 ? isaTableSource : ArchReading(architecture).table()->source)
            .append(") does not know, counted as unknown:");
        for (const std::string& mnemonic : unknown)
            message.append(" ").append(shownName(mnemonic));
        if (functions.moreUnknownMnemonics(architecture))
            message.append(" and more");
        messages.push_back(std::move(message));
    }
    return messages;
}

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
    // The result is the index of the first operand in argv. Exactly one operand is accepted, so
    // the two checks below demand that first be the last valid index.
    const int first = readOptions(argc, argv, program, options,
                                  [&](int option, const char* argument) {
                                      // Whatever is not isaOption is taken as the format, so a
                                      // further option needs a branch of its own here.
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
    // The table is built in place, and only for --isa. The census gets its address, or null
    // without the option; being declared before the census, the table also outlives it.
    const std::optional<IsaTable> isaTable = isa ? std::optional<IsaTable>(std::in_place) : std::nullopt;
    FunctionCensus functions(simdInstr, isaTable ? &*isaTable : nullptr);
    // One scanner and one census serve all the blocks of lines that readInput hands over, so both
    // are declared outside the callback. The queries below count on the whole listing having gone
    // through.
    ListingScanner scanner;
    // Lines past opsieve's 65,535 bytes: a call to a long C++ symbol is a real listing.
    readInput(listing, path.c_str(), lineLimit, ReadPolicy::emptyOrStopIsFatal, log,
              [&](std::string_view lines) { scanner.scanLines(lines, functions); });
    if (functions.rows().empty())
        log.fatal(path + ": no function header (such as 0000000000401000 <main>:) in the listing");
    // This is a warning only: the counts are still reported, and the exit status does not depend
    // on it.
    if (functions.showsRawBytes())
        log.line(path + ": the instruction lines show raw bytes, and a byte such as c5 or fd "
                        "may stand in for a mnemonic; disassemble with objdump --no-show-raw-insn");

    const auto note = [&](std::string_view message) {
        log.line(std::string(path).append(": ").append(message));
    };
    for (const std::string& unknown : unknownMessages(functions))
        note(unknown);
    for (const std::string& refusal : refusals(functions))
        note(refusal);
    // Zero such rows log nothing; one reads "1 function uses" and three read "3 functions use".
    // The exit status stays as it was.
    if (const std::size_t mixed = rowsWithoutSingleProcessor(functions); mixed > 0)
        log.line(path + ": " + std::to_string(mixed) +
                 (mixed == 1 ? " function uses" : " functions use") +
                 " extensions that no single processor has, marked \"no single processor\": "
                 "code paths that a program chooses between at run time within one symbol's "
                 "span, data decoded as code, or a stripped file, whose rows are the spans "
                 "between its exported symbols; disassemble a build with symbols, or one "
                 "function with objdump --disassemble=SYMBOL");

    // The report is written before the status is worked out, so a run that ends with 1 because no
    // architecture could be read still delivers its counts. One readable object among refused ones
    // is enough for status 0.
    writeReport(functionReport(functions, format), log);
    closeInput(listing);
    // Nothing that the ISA reading could read: the report has no level at all.
    return isa && !functions.readAnyArchitecture() && !refusals(functions).empty() ? 1 : 0;
}
