// The job output's classes with AVX2, which lapstat leaves out
// (BenchmarkClasses::avx2Pays says why): built here, for bench/fast_paths
// to show what it would pay. Compiled for AVX2, run only where
// processorHasAvx2().

#include "avx2_classifier.h"
#include "job_lines.h"

template void classifyBytesAvx2<BenchmarkClasses>(const char*, std::size_t,
                                                  WindowMasks<BenchmarkClasses>*);
