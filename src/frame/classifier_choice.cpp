/*
 * Asks at run time whether AVX2 is usable; off x86-64 the answer is fixed.
 */
#include "classifier_choice.h"

bool processorHasAvx2() {
#if defined(__x86_64__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
