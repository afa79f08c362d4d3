#pragma once

// What the tests of opsieve's rules for listing lines share: the classifiers
// a scan may take, and opsieve's census of a block of lines through the scan,
// with what it logged.

#include "captured_log.h"
#include "classifier_choice.h"
#include "listing_lines.h"
#include "simd_instructions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline const std::vector<NamedClassifier<ListingClasses>>& listingScanClassifiers() {
    static const std::vector<NamedClassifier<ListingClasses>> here =
        scanClassifiers<ListingClasses>();
    return here;
}

struct ListingOutcome {
    std::int64_t simd;
    std::int64_t total;
    std::vector<std::string> log;
};

inline ListingOutcome outcomeOfBlock(std::string_view block, Classifier<ListingClasses> classify) {
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    ListingScanner scanner(classify);
    TracedCensus traced(simdInstr, census, captured.log());
    scanner.scanLines(block, traced);
    return {census.simd, census.total, captured.messages()};
}
