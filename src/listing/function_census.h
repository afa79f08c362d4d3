#pragma once

#include "arch_reading.h"
#include "architecture.h"
#include "isa_counts.h"
#include "isa_reading.h"
#include "listing_lines.h"
#include "simd_instructions.h"

#include <array>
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
// instruction set: its real mnemonic, digits included, and the extensions it
// needs, counted per function as well. Each file or archive member is read
// by the table of the architecture its file header names ("file format
// elf64-littleaarch64"): x86-64's (isa_reading.h), aarch64's, POWER's or
// s390x's (arch_reading.h); a member of another architecture is not read.
// Lines before any file header are read as x86-64, unless most of them are
// not x86-64's but another table's (headerlessArchitecture).
class FunctionCensus {
public:
    explicit FunctionCensus(const SimdTable& simdInstr, const IsaTable* isa = nullptr);
    FunctionCensus(const FunctionCensus&) = delete;
    FunctionCensus& operator=(const FunctionCensus&) = delete;

    // Each line of the listing in turn, as a scan hands it out
    // (ListingScanner, takeListingLine): an instruction line with its
    // mnemonic (empty when it has none), or another line.
    void instructionLine(std::string_view line, std::string_view instr);
    void otherLine(std::string_view line) { takeHeader(line); }

    const std::vector<FunctionRow>& rows() const { return rows_; }
    const std::vector<std::string>& members() const { return members_; }
    // The object format each member's file header names, and its architecture.
    const std::vector<std::string>& memberFormats() const { return memberFormats_; }
    Architecture architectureOf(const FunctionRow& row) const;
    // The architecture of the lines before the first file header: x86-64,
    // or `other` when most of their instructions are unknown to x86-64's
    // table and most of those are known to another architecture's, then
    // in headerlessLikely().
    Architecture headerlessArchitecture() const;
    Architecture headerlessLikely() const;
    // Of the lines before the first file header: the instructions, those
    // unknown to x86-64's table, and of those the ones headerlessLikely()
    // knows.
    std::int64_t headerlessInstructions() const { return headerless_.instructions; }
    std::int64_t headerlessUnknown() const { return headerless_.unknown; }
    std::int64_t headerlessKnownElsewhere() const;
    // True once an instruction line has been read by an architecture's
    // table: a member of x86-64, aarch64, POWER or s390x, or lines before
    // any file header read as x86-64.
    bool readAnyArchitecture() const;
    const Census& outside() const { return outside_; }
    // With an ISA table: the counts per extension of a row of rows(), and
    // of the lines outside functions.
    IsaCounts isaOf(std::size_t row) const;
    const IsaCounts& isaOutside() const { return isaOutside_; }
    bool readsIsa() const { return isa_ != nullptr; }
    // The first mnemonics an architecture's ISA table lacks, each once, in
    // listing order (at most maxUnknownListed of them), and whether there
    // were more.
    static constexpr std::size_t maxUnknownListed = 100;
    const std::vector<std::string>& unknownMnemonics(
        Architecture architecture = Architecture::x86_64) const {
        return unknown_[index(architecture)].list;
    }
    bool moreUnknownMnemonics(Architecture architecture = Architecture::x86_64) const {
        return unknown_[index(architecture)].more;
    }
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
    void readArchIsa(std::string_view line);
    void noteUnknown(Architecture architecture, std::string_view word);
    void noteHeaderless(std::string_view line, bool known);
    void keepFunctionIsa();
    static std::size_t index(Architecture a) { return static_cast<std::size_t>(a); }
    static constexpr std::size_t architectureCount = 5;

    const SimdTable* simdInstr_;
    const IsaTable* isa_;
    std::vector<FunctionRow> rows_;
    std::vector<std::string> members_;
    std::vector<std::string> memberFormats_;
    std::vector<Architecture> memberArchitectures_;
    Architecture architecture_ = Architecture::x86_64;  // of the lines being read
    // By Architecture, with the ISA reading alone: their tables' indexes
    // are built for it.
    std::vector<ArchReading> archReadings_;
    std::int64_t memberLinesRead_ = 0;  // by a table, after a file header
    Census outside_;
    Census* current_ = &outside_;  // the census the next instruction line goes to
    bool rawBytes_ = false;
    // The counts of the function being read, dense, and those of the
    // functions before it, kept as the counts they have only, a cell each:
    // a function needs a few extensions, and a listing has thousands of
    // functions.
    struct IsaCell {
        enum class Counts : std::uint8_t {
            extension, feature, unknownInstructions, data, tzcnt, instructions, vector, scalar,
            width
        };
        Counts counts;      // what the cell counts
        std::uint8_t which; // with Counts::extension the Extension, with feature its bit
        std::int64_t count;
    };
    IsaCounts functionIsa_;
    std::vector<IsaCell> isaCells_;
    std::vector<std::size_t> isaStart_;  // per row: its first cell
    bool functionIsaPending_ = false;    // functionIsa_ holds the last row's counts
    IsaCounts isaOutside_;
    IsaCounts* currentIsa_ = &isaOutside_;
    struct UnknownWords {
        std::set<std::string, std::less<>> seen;
        std::vector<std::string> list;
        bool more = false;
    };
    std::array<UnknownWords, architectureCount> unknown_;
    // The instruction lines before the first file header, and what the
    // tables make of them.
    struct Headerless {
        std::int64_t instructions = 0;
        std::int64_t unknown = 0;  // to x86-64's table
        std::array<std::int64_t, architectureCount> knownElsewhere{};
    } headerless_;
};
