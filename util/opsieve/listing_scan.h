#pragma once

#include "block_masks.h"
#include "byte_classes.h"
#include "census.h"
#include "listing_rules.h"
#include "log.h"
#include "simd_instructions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
// turn. The bytes are classified into bit masks once (byte_classes.h), and
// each line's split, filter and word scan are read from the masks, without a
// branch per byte or per word: on x86-64, 1.71 times as fast as the plain
// rules alone.
// What the masks cannot decide goes to the plain rules (listing_rules.h): a
// byte >= 0x80 where a field may begin or end (it may be Unicode white
// space), fields that reach past a line's first 64 bytes, a lowercase run
// that reaches past a window of 64 bytes. Without a vector classifier (a null
// one, as on processors other than x86-64) every line goes to the plain
// rules.
class ListingScanner {
public:
    explicit ListingScanner(Classifier<ListingClasses> classify =
                                vectorClassifier<ListingClasses>())
        : masks_(classify) {}

    void handleLines(std::string_view lines, const SimdTable& simdInstr, Census& census, Log& log);

    // The same scan for any census: each line of `lines`, in order, to
    // sink.everyLine(line), and each instruction line then to
    // sink.instructionLine(line, mnemonic), the mnemonic empty when the
    // line has none. handleLines is this with opsieve's TracedCensus.
    template <class Sink>
    void scanLines(std::string_view lines, Sink& sink);

private:
    std::uint64_t bitsAt(std::size_t c, std::size_t pos, std::size_t length) const {
        return masks_.bits(c, pos, length);
    }
    bool isInstructionLineAt(std::string_view line, std::size_t pos) const;
    std::string_view mnemonicAt(std::string_view line, std::size_t pos) const;

    BlockMasks<ListingClasses> masks_;
};

template <class Sink>
void ListingScanner::scanLines(std::string_view lines, Sink& sink) {
    if (!masks_.classifies()) {
        for (BlockLines split(lines); !split.done();)
            takeListingLine(split.next().text, sink);
        return;
    }
    masks_.forEachLine(lines, [&](BlockLine line) {
        sink.everyLine(line.text);
        if (isInstructionLineAt(line.text, line.offset))
            sink.instructionLine(line.text, mnemonicAt(line.text, line.offset));
    });
}
