// The job output's classes with AVX2: compiled for AVX2, run only where
// processorHasAvx2().

#include "benchmark_scan.h"
#include "byte_classes_avx2.h"

template void classifyBytesAvx2<BenchmarkClasses>(const char*, std::size_t,
                                                  WindowMasks<BenchmarkClasses>*);
