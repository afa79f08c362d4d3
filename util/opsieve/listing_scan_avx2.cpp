// Compiled for AVX2; run only where processorHasAvx2(). The string_view of
// the interface is taken apart and put together in listing_scan.cpp, so that
// nothing of a library header is built here.

#include "listing_scan_masks.h"

#include <immintrin.h>

namespace {

struct Avx2 {
    using Bytes = signed char __attribute__((vector_size(32)));
    static constexpr std::size_t width = 32;

    static Bytes load(const char* bytes) {
        Bytes v;
        __builtin_memcpy(&v, bytes, sizeof v);
        return v;
    }

    static std::uint64_t signs(Bytes v) {
        return unsigned(_mm256_movemask_epi8(reinterpret_cast<__m256i>(v)));
    }
};

}  // namespace

MaskScan scanWithAvx2(const char* line, std::size_t size);

MaskScan scanWithAvx2(const char* line, std::size_t size) {
    return scanWithMasks<VectorClassify<Avx2>>(line, size);
}
