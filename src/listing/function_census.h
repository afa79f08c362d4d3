#pragma once

#include "isa_counts.h"
#include "isa_reading.h"
#include "listing_lines.h"
#include "simd_instructions.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// One function of a listing: its header's address and name, byte for byte,
// the file or archive member it stands in, and the census of its lines.
struct FunctionRow {
    static constexpr std::size_t noMember = static_cast<std::size_t>(-1);

    std::string address;
    std::string name;
    std::size_t member = noMember;  // index into FunctionCensus::members()
    Census census;
};

// The census of each function, fed line by line, in listing order, by
// ListingScanner::scanLines. A function is the lines after its header up to
// the next function header, section heading or file header; every other
// line, those headings included, counts outside functions. Each instruction
// line is counted as opsieve counts it (countMnemonic), into the function
// it stands in: the functions and the lines outside them add up to opsieve's
// census of the listing.
// With an ISA table, each instruction line is read a second time for its
// instruction set (isa_reading.h): its real mnemonic, digits included, and
// the extensions it needs, counted per function as well.
class FunctionCensus {
public:
    explicit FunctionCensus(const SimdTable& simdInstr, const IsaTable* isa = nullptr)
        : simdInstr_(&simdInstr), isa_(isa) {}
    FunctionCensus(const FunctionCensus&) = delete;
    FunctionCensus& operator=(const FunctionCensus&) = delete;

    // Each line of the listing in turn, as a scan hands it out
    // (ListingScanner, takeListingLine): an instruction line with its
    // mnemonic (empty when it has none), or another line.
    void instructionLine(std::string_view line, std::string_view instr);
    void otherLine(std::string_view line) { takeHeader(line); }

    const std::vector<FunctionRow>& rows() const { return rows_; }
    const std::vector<std::string>& members() const { return members_; }
    const Census& outside() const { return outside_; }
    // With an ISA table: the counts per extension of a row of rows(), and
    // of the lines outside functions.
    IsaCounts isaOf(std::size_t row) const;
    const IsaCounts& isaOutside() const { return isaOutside_; }
    bool readsIsa() const { return isa_ != nullptr; }
    // The first mnemonics the ISA table lacks, each once, in listing order
    // (at most maxUnknownListed of them), and whether there were more.
    static constexpr std::size_t maxUnknownListed = 100;
    const std::vector<std::string>& unknownMnemonics() const { return unknownList_; }
    bool moreUnknownMnemonics() const { return moreUnknown_; }
    // True once an instruction line has shown a column of raw bytes.
    bool showsRawBytes() const { return rawBytes_; }

private:
    // A header starts the next function, or ends the last one.
    void takeHeader(std::string_view line);
    void endFunction() {
        current_ = &outside_;
        keepFunctionIsa();
        currentIsa_ = &isaOutside_;
    }
    void readIsa(std::string_view line);
    void keepFunctionIsa();

    const SimdTable* simdInstr_;
    const IsaTable* isa_;
    std::vector<FunctionRow> rows_;
    std::vector<std::string> members_;
    Census outside_;
    Census* current_ = &outside_;  // the census the next instruction line goes to
    bool rawBytes_ = false;
    // The counts of the function being read, dense, and those of the
    // functions before it, kept as the counts they have only, a cell each:
    // a function needs a few extensions, and a listing has thousands of
    // functions.
    struct IsaCell {
        enum class Counts : std::uint8_t {
            extension, unknownInstructions, tzcnt, instructions, vector, scalar, width
        };
        Counts counts;        // what the cell counts
        Extension extension;  // with Counts::extension: which one
        std::int64_t count;
    };
    IsaCounts functionIsa_;
    std::vector<IsaCell> isaCells_;
    std::vector<std::size_t> isaStart_;  // per row: its first cell
    bool functionIsaPending_ = false;    // functionIsa_ holds the last row's counts
    IsaCounts isaOutside_;
    IsaCounts* currentIsa_ = &isaOutside_;
    std::set<std::string, std::less<>> unknownSeen_;
    std::vector<std::string> unknownList_;
    bool moreUnknown_ = false;
};
