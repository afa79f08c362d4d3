/*
 * ORs 64 comparison results, each widened before its shift, into one mask.
 */
#include "byte_mask.h"

std::uint64_t byteMaskPlain(const char* data, char byte) {
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; ++i)
        mask |= std::uint64_t(data[i] == byte) << i;
    return mask;
}
