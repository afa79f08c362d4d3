#pragma once

// What the tests of the mask scan share: the classifier variants, a log kept
// in memory, and a census run over a block of lines.

#include "captured_log.h"
#include "census.h"
#include "listing_scan.h"
#include "simd_instructions.h"
#include "window_classes.h"

#include <cstdint>
#include <string>
#include <vector>

struct Variant {
    const char* name;
    ClassifyBytes classify;
    bool runsHere;
};

inline std::vector<Variant> variants() {
    std::vector<Variant> all = {{"plain", classifyBytesPlain, true}};
#if defined(__x86_64__)
    all.push_back({"SSE2", classifyBytesSse2, true});
    all.push_back({"AVX2", classifyBytesAvx2, processorHasAvx2()});
#endif
    return all;
}

struct Outcome {
    std::int64_t simd;
    std::int64_t total;
    std::vector<std::string> log;
};

inline Outcome asOneBlock(const std::string& block, ClassifyBytes classify) {
    static const SimdTable simdInstr = initSimdInstructions();
    CapturedLog captured;
    Census census;
    ListingScanner scanner(classify);
    scanner.handleLines(block, simdInstr, census, captured.log());
    return {census.simd, census.total, captured.messages()};
}

