/*
 * Gives the shared classifier its 16-byte vector and sign mask, so that a full window is joined
 * from four 16-bit masks.
 */
#include "window_classes_vector.h"

#include <emmintrin.h>

namespace {

struct Sse2 {
    using Bytes = signed char __attribute__((vector_size(16)));
    static std::uint64_t signs(Bytes v) {
        return unsigned(_mm_movemask_epi8(reinterpret_cast<__m128i>(v)));
    }
};

}  // namespace

void classifyBytesSse2(const char* data, std::size_t size, WindowClasses* windows) {
    VectorClassify<Sse2>::classify(data, size, windows);
}
