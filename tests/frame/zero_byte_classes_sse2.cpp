// The test class's SSE2 classifier.

#include "sse2_classifier.h"
#include "zero_byte_classes.h"

template void classifyBytesSse2<ZeroByteClasses>(const char*, std::size_t,
                                                 WindowMasks<ZeroByteClasses>*);
