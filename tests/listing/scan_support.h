#pragma once

// What the tests of the mask scan share: the classifier variants, a log kept
// in memory, and a census run over a block of lines.

#include "captured_log.h"
#include "listing_lines.h"
#include "classifier_variants.h"
#include "simd_instructions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline const std::vector<NamedClassifier<ListingClasses>>& variants() {
    static const std::vector<NamedClassifier<ListingClasses>> here =
        scanClassifiers<ListingClasses>();
    return here;
}

struct Outcome {
    std::int64_t simd;
    std::int64_t total;
    std::vector<std::string> log;
};

inline Outcome asOneBlock(std::string_view block, Classifier<ListingClasses> classify) {
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    ListingScanner scanner(classify);
    TracedCensus traced(simdInstr, census, captured.log());
    scanner.scanLines(block, traced);
    return {census.simd, census.total, captured.messages()};
}
