#pragma once

#include "plain_classifier.h"
#include "window_masks.h"
#include "x86_classifiers.h"

#include <string_view>
#include <vector>

// The classifiers of a tool's classes, and the one a run uses.

// True when this processor, and its operating system, run AVX2 code.
bool processorHasAvx2();

template <class Classes>
struct NamedClassifier {
    std::string_view name;  // "plain", "SSE2", "AVX2"
    Classifier<Classes> classify;
};

// Every classifier of the classes that this processor runs, the plain twin
// first; on x86-64 SSE2, which every x86-64 processor has, and AVX2 where
// the classes' `avx2Pays` says that it is faster enough on their inputs and
// the processor has it, looked at once per call. The tests, fuzz targets and
// benchmarks take them all; a run takes the last (vectorClassifier).
template <class Classes>
std::vector<NamedClassifier<Classes>> classifiersHere() {
    std::vector<NamedClassifier<Classes>> here = {{"plain", classifyBytesPlain<Classes>}};
#if defined(__x86_64__)
    here.push_back({"SSE2", classifyBytesSse2<Classes>});
    if constexpr (Classes::avx2Pays)
        if (processorHasAvx2())
            here.push_back({"AVX2", classifyBytesAvx2<Classes>});
#endif
    return here;
}

// The vector classifier a run uses: the last of classifiersHere, or null on
// processors other than x86-64, where the plain twin is all there is: masks
// made byte by byte cost more than the plain rules they stand for (opsieve's
// census 3.16 times, lapstat's 1.22 times as much; bench/RESULTS.md,
// 2026-12-31), so a tool takes its lines by its plain rules instead
// (block_masks.h).
template <class Classes>
Classifier<Classes> vectorClassifier() {
    const std::vector<NamedClassifier<Classes>> here = classifiersHere<Classes>();
    return here.size() > 1 ? here.back().classify : nullptr;
}

// What a block scan may be given, for the tests, fuzz targets and
// benchmarks: every classifier here, and none ("none", null), with which it
// takes every line by the plain rules, as on processors other than x86-64.
template <class Classes>
std::vector<NamedClassifier<Classes>> scanClassifiers() {
    std::vector<NamedClassifier<Classes>> all = classifiersHere<Classes>();
    all.push_back({"none", nullptr});
    return all;
}
