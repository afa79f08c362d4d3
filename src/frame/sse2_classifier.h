#pragma once

// The SSE2 classifier of a tool's byte classes. A tool includes this in one
// file of its own, which names its classes:
//
//     template void classifyBytesSse2<Classes>(const char*, std::size_t,
//                                              WindowMasks<Classes>*);

#include "vector_classifier.h"
#include "x86_classifiers.h"

#include <emmintrin.h>

namespace {  // NOLINT(cert-dcl59-cpp)

struct Sse2 {
    using Bytes = signed char __attribute__((vector_size(16)));
    static std::uint64_t signs(Bytes v) {
        return unsigned(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
    }
};

}  // namespace

template <class Classes>
void classifyBytesSse2(const char* data, std::size_t size, WindowMasks<Classes>* windows) {
    VectorClassify<Sse2, Classes>::classify(data, size, windows);
}
