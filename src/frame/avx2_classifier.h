#pragma once

// The AVX2 classifier of a tool's byte classes, run only where
// processorHasAvx2(). A tool includes this in one file of its own, compiled
// for AVX2, which names its classes:
//
//     template void classifyBytesAvx2<Classes>(const char*, std::size_t,
//                                              WindowMasks<Classes>*);

#include "vector_classifier.h"
#include "x86_classifiers.h"

#include <immintrin.h>

namespace {  // NOLINT(cert-dcl59-cpp)

struct Avx2 {
    using Bytes = signed char __attribute__((vector_size(32)));
    static std::uint64_t signs(Bytes v) {
        return unsigned(_mm256_movemask_epi8(reinterpret_cast<__m256i>(v)));
    }
};

}  // namespace

template <class Classes>
void classifyBytesAvx2(const char* data, std::size_t size, WindowMasks<Classes>* windows) {
    VectorClassify<Avx2, Classes>::classify(data, size, windows);
}
