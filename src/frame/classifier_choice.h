#pragma once

#include "window_masks.h"
#include "x86_classifiers.h"

// The classifier a run uses. On x86-64, SSE2, which every x86-64 processor
// has, chosen without a look at the processor; or AVX2 where the tool's
// `avx2Pays` says that it is faster enough on its inputs and the processor
// has it, looked at once per run.

// True when this processor, and its operating system, run AVX2 code.
bool processorHasAvx2();

// The vector classifier this processor runs for the tool's classes, or null
// on processors other than x86-64: there, masks made byte by byte cost more
// than the plain rules they stand for (opsieve's census 4.3 times, lapstat's
// 1.9 times as much in the micro-benchmarks of bench/RESULTS.md,
// 2026-12-24), so a tool takes its lines by its plain rules instead
// (block_masks.h).
template <class Classes>
Classifier<Classes> vectorClassifier() {
#if defined(__x86_64__)
    if constexpr (Classes::avx2Pays)
        return processorHasAvx2() ? classifyBytesAvx2<Classes> : classifyBytesSse2<Classes>;
    else
        return classifyBytesSse2<Classes>;
#else
    return nullptr;
#endif
}
