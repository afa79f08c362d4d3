#pragma once

#include "byte_mask.h"

#include <cstdint>

// The line feeds and the colons of 64 bytes, as bit masks: bit i stands for
// byte i. Every line that matters to lapstat holds a colon, and the kind of
// a line is read at its colons: one pass over a block of lines finds where
// the lines end and where to look in each.
struct FeedColonMasks {
    std::uint64_t feeds = 0;
    std::uint64_t colons = 0;
};

// The masks of the 64 bytes at `data`, all of which must be readable.
inline FeedColonMasks feedColonMasks(const char* data) {
    return {byteMask(data, '\n'), byteMask(data, ':')};
}

// The same, byte by byte: the twin the vector version is tested against.
inline FeedColonMasks feedColonMasksPlain(const char* data) {
    return {byteMaskPlain(data, '\n'), byteMaskPlain(data, ':')};
}
