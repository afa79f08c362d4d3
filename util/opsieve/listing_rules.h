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

// Logs an instruction line, then its mnemonic (first word of two or more
// lowercase letters) unless it has none, and counts that mnemonic.
void countInstructionLine(std::string_view localLine, std::string_view instr,
                          const SimdTable& simdInstr, Census& census, Log& log);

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

    // AVX2 is 1.24 times as fast as SSE2 on a large listing.
    static constexpr bool avx2Pays = true;
};

// The census over many lines at once, as LineReader::nextLines hands them
// out: the same logging and counting as handleListingLine on each line in
// turn. The bytes are classified into bit masks once (block_masks.h), and
// each line's split, filter and word scan are read from the masks, without a
// branch per byte or per word: on x86-64, 1.71 times as fast as the plain
// rules alone.
// What the masks cannot decide goes to the plain rules below: a byte >= 0x80
// where a field may begin or end (it may be Unicode white space), fields
// that reach past a line's first 64 bytes, a lowercase run that reaches past
// a window of 64 bytes.
class ListingScanner {
public:
    explicit ListingScanner(Classifier<ListingClasses> classify =
                                vectorClassifier<ListingClasses>())
        : masks_(classify) {}

    void handleLines(std::string_view lines, const SimdTable& simdInstr, Census& census, Log& log);

private:
    bool isInstructionLineAt(std::string_view line, std::size_t pos) const;
    std::string_view mnemonicAt(std::string_view line, std::size_t pos) const;

    BlockMasks<ListingClasses> masks_;
};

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

// ---- The report

// "The result is:\n<simd> SIMD instructions\n<total> Total instructions\n"
std::string censusReport(const Census& census);
