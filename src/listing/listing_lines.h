#pragma once

#include "block_masks.h"
#include "classifier_choice.h"
#include "log.h"
#include "simd_instructions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// opsieve's rules for the lines of a listing, top to bottom: what they fill
// (Census), the block scan that reads most lines from bit masks, the plain
// rules it stands for and falls back on, and the census report.

// ---- What the rules fill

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

// opsieve's census of the lines a scan hands out (ListingScanner,
// takeListingLine): each instruction line logged and counted by
// countInstructionLine. Another program's census takes the same two calls.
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

// ---- The block scan

// What the bytes of a listing are to the line split, the filter and the
// word scan.
struct ListingClasses {
    enum : std::size_t {
        feed,   // line feed
        space,  // ASCII white space: tab, line feed, VT, FF, CR, blank
        colon,
        lower,  // a to z
        word,   // A to Z, a to z, 0 to 9 and _
        high,   // 0x80 or more: part of a non-ASCII character, or invalid
        count
    };

    // Setting bit 0x20 maps A-Z onto a-z and no other byte.
    template <class Bytes>
    static std::array<Bytes, count> of(Bytes b) {
        const Bytes folded = b | 0x20;
        return {
            b == '\n',
            (b == ' ') | ((b >= '\t') & (b <= '\r')),
            b == ':',
            (b >= 'a') & (b <= 'z'),
            ((folded >= 'a') & (folded <= 'z')) | ((b >= '0') & (b <= '9')) | (b == '_'),
            b < 0,
        };
    }

    // AVX2 is 1.24 times as fast as SSE2 on a large listing
    // (bench/RESULTS.md, 2026-12-24).
    static constexpr bool avx2Pays = true;
};

// The masked rules: whether the line at `pos` of the block is an
// instruction line, and its mnemonic, read in the block's masks.
bool isInstructionLineAt(const BlockMasks<ListingClasses>& masks, std::string_view line,
                         std::size_t pos);
std::string_view mnemonicAt(const BlockMasks<ListingClasses>& masks, std::string_view line,
                            std::size_t pos);

// ---- The plain rules, byte by byte

// Logs an instruction line and its mnemonic, and counts the mnemonic.
// Other lines are passed over in silence.
void handleListingLine(std::string_view localLine, const SimdTable& simdInstr, Census& census,
                       Log& log);

// An instruction line has at least two fields (split at White_Space) and a
// colon somewhere in its first field.
bool isInstructionLine(std::string_view line);

// The first word of the line made only of two or more lowercase ASCII
// letters, or an empty view. Words are maximal runs of [A-Za-z0-9_]; every
// other byte, each byte >= 0x80 included, separates words. A word holding an
// uppercase letter, a digit or an underscore is skipped whole.
std::string_view firstMnemonic(std::string_view line);

// The plain rules for one line, for any census of a scan:
// sink.everyLine(line), then sink.instructionLine(line, its mnemonic) when
// it is an instruction line.
template <class Sink>
void takeListingLine(std::string_view line, Sink& sink) {
    sink.everyLine(line);
    if (isInstructionLine(line))
        sink.instructionLine(line, firstMnemonic(line));
}

// The census over many lines at once, as LineReader::nextLines hands them
// out: the same logging and counting as handleListingLine on each line in
// turn. The bytes are classified into bit masks once (block_masks.h), and
// each line's split, filter and word scan are read from the masks, without a
// branch per byte or per word: on x86-64, 1.71 times as fast as the plain
// rules alone (bench/RESULTS.md, 2026-12-24).
// What the masks cannot decide goes to the plain rules below: a byte >= 0x80
// where a field may begin or end (it may be Unicode white space), fields
// that reach past a line's first 64 bytes, a lowercase run that reaches past
// a window of 64 bytes.
//
// Each line of a block goes to sink.everyLine(line), and each instruction
// line then to sink.instructionLine(line, mnemonic), the mnemonic empty when
// the line has none: opsieve's census is TracedCensus.
struct ListingRules {
    using Classes = ListingClasses;

    template <class Sink>
    static void takeMasked(const BlockMasks<ListingClasses>& masks, BlockLine line, Sink& sink) {
        sink.everyLine(line.text);
        if (isInstructionLineAt(masks, line.text, line.offset))
            sink.instructionLine(line.text, mnemonicAt(masks, line.text, line.offset));
    }

    template <class Sink>
    static void takePlain(std::string_view line, Sink& sink) {
        takeListingLine(line, sink);
    }
};

using ListingScanner = BlockScanner<ListingRules>;

// ---- The report

// "The result is:\n<simd> SIMD instructions\n<total> Total instructions\n"
std::string censusReport(const Census& census);
