/*
 * Three independent kernels: float multiply-add over arrays, dependent index loads, and one
 * non-final AES encryption round.
 */
#include <wmmintrin.h>

void saxpy(int n, float a, const float *x, float *y) {
    for (int i = 0; i < n; i++)
        y[i] = a * x[i] + y[i];
}

long chase(const long *next, long i, int steps) {
    while (steps-- > 0)
        i = next[i];
    return i;
}

__m128i round_key(__m128i state, __m128i key) {
    return _mm_aesenc_si128(state, key);
}
