#pragma once
// The inner loops of the transform and of the direct convolutions, built once per
// instruction set (plain SSE2 or scalar, AVX, AVX-512) and chosen at start-up for the
// processor at hand. Every variant does the same operations in the same order on every
// value, without fused multiply-adds, so all of them give bit for bit the same results.

namespace xoq::kernels {

// The last three stages of the transform run in one pass over groups of 8 values, with the
// groups in the vector lanes. Their twiddles are laid out in the order that pass reads
// them: for each run of four groups j = 4b .. 4b+3 and each slot w = 2^r - 1 + e (stage
// m - 2 + r, r = 0..2, e < 2^r), the entries j + e M / 8 of table m - 2 + r of the four
// groups, first their {co, co} pairs (8 doubles), then their {si, -si} pairs (8 doubles).
constexpr int kTailStages = 3;
// Doubles in the tail table of the transform of size 2^m (a last run of fewer than four
// groups takes a whole run's room).
constexpr long tailTableSize(int m) { return m < kTailStages ? 0 : ((1L << (m - kTailStages)) + 3) / 4 * 7 * 16; }

// Complex values in each scratch buffer of the transform of size M: the buffers leave room
// after every 256 values.
constexpr long fftScratchSize(int M) { return M + M / 256 * 4 + 4; }

struct Table {
    const char* name;
    // Forward (or inverse) self-sorting radix-2 transform of M = 2^m interleaved complex
    // values in z, unscaled; z on a cache line is fastest. a and b are scratch of
    // fftScratchSize(M) complex values each. c[n] and s[n], n = 1..m, are the twiddle tables
    // of size 2^n: entry i, for the angle 2 PI i / 2^n, as the pairs {co, co} and {si, -si},
    // 2^(n-1) entries; stage n uses table n. tail holds the twiddles of the last kTailStages
    // stages (see tailTableSize), for m >= kTailStages.
    void (*fft)(int M, int m, double* z, double* a, double* b, const double* const* c, const double* const* s,
                const double* tail, bool inverse);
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
