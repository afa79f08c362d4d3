// Compiled for AVX2; run only where processorHasAvx2().

#include "window_classes_vector.h"

#include <immintrin.h>

namespace {

struct Avx2 {
    using Bytes = signed char __attribute__((vector_size(32)));
    static std::uint64_t signs(Bytes v) {
        // The intrinsic returns an int, negative when byte 31 has its sign set; widened without
        // the cast, it would set bits 32 to 63 too.
        return unsigned(_mm256_movemask_epi8(reinterpret_cast<__m256i>(v)));
    }
};

}  // namespace

void classifyBytesAvx2(const char* data, std::size_t size, WindowClasses* windows) {
    VectorClassify<Avx2>::classify(data, size, windows);
}
