#pragma once
// The inner loops of the transform and of the direct convolutions, built once per
// instruction set (plain SSE2 or scalar, AVX, AVX-512) and chosen at start-up for the
// processor at hand. Every variant does the same operations in the same order on every
// value, without fused multiply-adds, so all of them give bit for bit the same results.

namespace xoq::kernels {

struct Table {
    const char* name;
    // Forward (or inverse) self-sorting radix-2 transform of M = 2^m interleaved complex
    // values in z, unscaled. a and b are scratch of M complex values each; c and s hold the
    // M/2 twiddles as pairs {co, co} and {si, -si}.
    void (*fft)(int M, int m, double* z, double* a, double* b, const double* c, const double* s, bool inverse);
    // y[i] = sum over t = 0..K-1, in that order, of h[t] * s[i - t], for i = 0..count-1.
    void (*slidingDot)(const double* h, int K, const double* s, double* y, int count);
    // The outputs i = from..L-1 (from >= K/2) of the reflected convolution past the last
    // sample: y[i] = sum over t in order of h[t] * x[u < L ? u : i - K/2 + t] with
    // u = i + K/2 - t. x must be readable up to L + K + 32 values (the padding is not used).
    void (*reflectedTail)(const double* h, int K, const double* x, int L, int from, double* y);
};

// The variant the processor runs best.
const Table& active();
// Every variant this processor can run, the plain one first (for the tests).
int variantCount();
const Table& variant(int i);

}
