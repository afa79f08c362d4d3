// The job output's classes with SSE2, which every x86-64 processor has.

#include "benchmark_scan.h"
#include "byte_classes_sse2.h"

template void classifyBytesSse2<BenchmarkClasses>(const char*, std::size_t,
                                                  WindowMasks<BenchmarkClasses>*);
