// The listing's classes with AVX2: compiled for AVX2, run only where
// processorHasAvx2() (ListingClasses::avx2Pays says why).

#include "byte_classes_avx2.h"
#include "listing_scan.h"

template void classifyBytesAvx2<ListingClasses>(const char*, std::size_t,
                                                WindowMasks<ListingClasses>*);
