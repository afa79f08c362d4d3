// The listing's classes with AVX2: compiled for AVX2, run only where
// processorHasAvx2() (ListingClasses::avx2Pays says why).

#include "avx2_classifier.h"
#include "listing_lines.h"

template void classifyBytesAvx2<ListingClasses>(const char*, std::size_t,
                                                WindowMasks<ListingClasses>*);
