// The test class's AVX2 classifier: compiled for AVX2, run only where
// processorHasAvx2().

#include "avx2_classifier.h"
#include "zero_byte_classes.h"

template void classifyBytesAvx2<ZeroByteClasses>(const char*, std::size_t,
                                                 WindowMasks<ZeroByteClasses>*);
