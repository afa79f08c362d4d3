// The listing's classes with SSE2, which every x86-64 processor has.

#include "sse2_classifier.h"
#include "listing_lines.h"

template void classifyBytesSse2<ListingClasses>(const char*, std::size_t,
                                                WindowMasks<ListingClasses>*);
