// The listing's classes with SSE2, which every x86-64 processor has.

#include "byte_classes_sse2.h"
#include "listing_scan.h"

template void classifyBytesSse2<ListingClasses>(const char*, std::size_t,
                                                WindowMasks<ListingClasses>*);
