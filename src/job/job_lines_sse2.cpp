// The job output's classes with SSE2, which every x86-64 processor has.

#include "job_lines.h"
#include "sse2_classifier.h"

template void classifyBytesSse2<BenchmarkClasses>(const char*, std::size_t,
                                                  WindowMasks<BenchmarkClasses>*);
