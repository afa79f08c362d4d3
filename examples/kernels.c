/* Computes a float multiply-add over arrays and a chain of dependent index loads. */
void saxpy(int n, float a, const float *x, float *y) {
    for (int i = 0; i < n; i++)
        y[i] = a * x[i] + y[i];
}

long chase(const long *next, long i, int steps) {
    while (steps-- > 0)
        i = next[i];
    return i;
}
