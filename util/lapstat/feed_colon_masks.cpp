/*
 * Fills both masks in a single pass over the 64 bytes, starting from zeroed members.
 */
#include "feed_colon_masks.h"

FeedColonMasks feedColonMasksPlain(const char* data) {
    FeedColonMasks masks;
    for (unsigned i = 0; i < 64; ++i) {
        masks.feeds |= std::uint64_t(data[i] == '\n') << i;
        masks.colons |= std::uint64_t(data[i] == ':') << i;
    }
    return masks;
}
