// The job output's classes with AVX2: compiled for AVX2, run only where
// processorHasAvx2(), as opsieve's are. On job output it is as fast as SSE2
// (1.005): two classes leave the kernel little to do, and the run waits on
// the lines.

#include "benchmark_scan.h"
#include "byte_classes_avx2.h"

template void classifyBytesAvx2<BenchmarkClasses>(const char*, std::size_t,
                                                  WindowMasks<BenchmarkClasses>*);
