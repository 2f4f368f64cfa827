// The kernels for one vector width; included only by the Kernels*.cpp files, each of which
// is compiled for one instruction set and defines XOQ_KERNEL_BYTES (16, 32 or 64) first.
// Everything here has internal linkage and uses no library templates, so that no code built
// for a wider instruction set can be shared with the plain variant by the linker.
#include "Kernels.h"

#ifndef XOQ_KERNEL_BYTES
#error "XOQ_KERNEL_BYTES must be defined"
#endif
#if XOQ_KERNEL_BYTES > 16
#include <immintrin.h>
#endif

namespace {

constexpr int VB = XOQ_KERNEL_BYTES;  // bytes per vector
constexpr int D = VB / 8;             // doubles per vector
constexpr int W = VB / 16;            // complex values per vector

typedef double vd __attribute__((vector_size(VB)));
typedef long long vi __attribute__((vector_size(VB)));

inline vd load(const double* p)
{
    vd v;
    __builtin_memcpy(&v, p, VB);
    return v;
}

inline void store(double* p, vd v) { __builtin_memcpy(p, &v, VB); }

inline vd splat(double x)
{
    // GCC turns the lane loop into one masked broadcast per lane at 64 bytes, eight extra
    // instructions for every tap of the convolutions.
#if XOQ_KERNEL_BYTES == 64
    return (vd)_mm512_set1_pd(x);
#elif XOQ_KERNEL_BYTES == 32
    return (vd)_mm256_set1_pd(x);
#else
    vd v;
    for (int i = 0; i < D; ++i)
        v[i] = x;
    return v;
#endif
}

#if defined(__clang__)
#if XOQ_KERNEL_BYTES == 16
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0)
#elif XOQ_KERNEL_BYTES == 32
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0, 3, 2)
#define XOQ_EVEN(x, y) __builtin_shufflevector(x, y, 0, 1, 4, 5)
#define XOQ_ODD(x, y) __builtin_shufflevector(x, y, 2, 3, 6, 7)
#else
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6)
#define XOQ_EVEN(x, y) __builtin_shufflevector(x, y, 0, 1, 4, 5, 8, 9, 12, 13)
#define XOQ_ODD(x, y) __builtin_shufflevector(x, y, 2, 3, 6, 7, 10, 11, 14, 15)
#endif
#else
#if XOQ_KERNEL_BYTES == 16
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0})
#elif XOQ_KERNEL_BYTES == 32
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0, 3, 2})
#define XOQ_EVEN(x, y) __builtin_shuffle(x, y, vi{0, 1, 4, 5})
#define XOQ_ODD(x, y) __builtin_shuffle(x, y, vi{2, 3, 6, 7})
#else
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0, 3, 2, 5, 4, 7, 6})
#define XOQ_EVEN(x, y) __builtin_shuffle(x, y, vi{0, 1, 4, 5, 8, 9, 12, 13})
#define XOQ_ODD(x, y) __builtin_shuffle(x, y, vi{2, 3, 6, 7, 10, 11, 14, 15})
#endif
#endif

#define XOQ_INLINE inline __attribute__((always_inline))

// The pair at p in every lane pair; reads the pair only, with one broadcast load.
XOQ_INLINE vd splatPair(const double* p)
{
#if XOQ_KERNEL_BYTES == 64
    // The masked form with every lane set is the same instruction; the plain one makes GCC
    // warn about its unset source.
    return (vd)_mm512_maskz_broadcast_f32x4(0xFFFF, _mm_loadu_ps(reinterpret_cast<const float*>(p)));
#elif XOQ_KERNEL_BYTES == 32
    return (vd)_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p));
#else
    return load(p);
#endif
}

// w * b with w = co - i si (forward) or co + i si (inverse), c = {co, co}, s = {si, -si}:
// lane re = co br + si bi, lane im = co bi + (-si) br, exactly the scalar products and sums.
template <bool Inverse>
XOQ_INLINE vd twiddle(vd c, vd s, vd b)
{
    const vd sw = XOQ_SWAP(b);
    return Inverse ? c * b - s * sw : c * b + s * sw;
}

// One scalar butterfly, the same arithmetic as a vector lane.
template <bool Inverse>
inline void butterfly1(const double* a, const double* b, double co, double si, double* d0, double* d1)
{
    double tr, ti;
    if (Inverse) {
        tr = co * b[0] - si * b[1];
        ti = co * b[1] - (-si) * b[0];
    } else {
        tr = co * b[0] + si * b[1];
        ti = co * b[1] + (-si) * b[0];
    }
    const double ar = a[0], ai = a[1];
    d0[0] = ar + tr;
    d0[1] = ai + ti;
    d1[0] = ar - tr;
    d1[1] = ai - ti;
}

// Stage s (half-length L = M / 2^s, groups j < G = 2^(s-1)) computes, for k < L,
// dst[Lj + k] = a + w b and dst[Lj + k + M/2] = a - w b with a = src[2Lj + k],
// b = src[2Lj + k + L] and w the twiddle of angle 2 pi j / 2^s, entry j of table level s.
// Indexes count complex values; the arrays hold two doubles per value.
//
// A pass runs R consecutive stages s .. s+R-1 on one group's 2^R input runs at a time,
// holding the N = 2^R values of a butterfly network in registers: the values in between
// are those the single stages would store and read back, so every output is computed by
// the same operations in the same order. Before stage s+r, slot p = t 2^r + e holds the
// value with remaining input bits t and output bits e (r of them); stage s+r pairs slots p
// and p + N/2 (the top bit of t) with the twiddle of group j + G e at level s+r, and puts
// the new output bit at 2^r. At the end slot e holds output run e, M / 2^R values apart.

template <bool Inverse, int R, int r, int q>
XOQ_INLINE void butterflies(const vd* v, vd* u, const vd* tc, const vd* ts)
{
    if constexpr (q < (1 << (R - 1))) {
        constexpr int e = q & ((1 << r) - 1);
        constexpr int lo = ((q >> r) << (r + 1)) | e;
        constexpr int w = (1 << r) - 1 + e;
        const vd t = twiddle<Inverse>(tc[w], ts[w], v[q + (1 << (R - 1))]);
        u[lo] = v[q] + t;
        u[lo | (1 << r)] = v[q] - t;
        butterflies<Inverse, R, r, q + 1>(v, u, tc, ts);
    }
}

// tc and ts hold the twiddles of stage s+r for output bits e at index 2^r - 1 + e.
template <bool Inverse, int R, int r = 0>
XOQ_INLINE void network(vd* v, const vd* tc, const vd* ts)
{
    if constexpr (r < R) {
        vd u[1 << R];
        butterflies<Inverse, R, r, 0>(v, u, tc, ts);
        network<Inverse, R, r + 1>(u, tc, ts);
        for (int p = 0; p < (1 << R); ++p)
            v[p] = u[p];
    }
}

// Where value i of a buffer lies: the scratch buffers leave kPad values (a cache line) free
// after every kChunk (4 KiB), so that runs a multiple of 4 KiB apart do not all fall into
// the same cache sets; z is in natural order (pad 0). Sizes match fftScratchSize.
constexpr int kChunk = 256;
constexpr int kPad = 4;

XOQ_INLINE int at(int i, int pad) { return i + int(unsigned(i) / kChunk) * pad; }

// Stages s .. s+R-1 with the vector lanes along k, which needs the last stage's half-length
// K = M / 2^(s+R-1) to be at least W. Group j reads its N = 2^R runs of K values from N K j
// on and writes them to K j + e M / N. Every run starts at a multiple of K and K and M / N
// divide or are multiples of kChunk, so at(start + x) = at(start) + at(x) throughout.
template <bool Inverse, int R>
void runPass(const double* src, int padSrc, double* dst, int padDst, int M, int s, const double* const* c,
             const double* const* sn)
{
    constexpr int N = 1 << R;
    const int G = 1 << (s - 1);
    const int K = M >> (s + R - 1);
    const int out = M >> R;
    const int C = K < kChunk ? K : kChunk;
    int from[N], to[N];
    for (int t = 0; t < N; ++t) {
        from[t] = 2 * at(t * K, padSrc);
        to[t] = 2 * at(t * out, padDst);
    }
    // The table pointers in locals: the stores below could otherwise alias them.
    const double* cl[R];
    const double* sl[R];
    for (int r = 0; r < R; ++r) {
        cl[r] = c[s + r];
        sl[r] = sn[s + r];
    }
    for (int j = 0; j < G; ++j) {
        vd tc[N - 1], ts[N - 1];
#pragma GCC unroll 16
        for (int r = 0; r < R; ++r)
#pragma GCC unroll 16
            for (int e = 0; e < (1 << r); ++e) {
                tc[(1 << r) - 1 + e] = splatPair(cl[r] + 2 * (j + G * e));
                ts[(1 << r) - 1 + e] = splatPair(sl[r] + 2 * (j + G * e));
            }
        for (int k0 = 0; k0 < K; k0 += C) {
            const double* sp = src + 2 * at(N * K * j, padSrc) + 2 * at(k0, padSrc);
            double* dp = dst + 2 * at(K * j, padDst) + 2 * at(k0, padDst);
            for (int k = 0; k < C; k += W) {
                vd v[N];
#pragma GCC unroll 16
                for (int t = 0; t < N; ++t)
                    v[t] = load(sp + from[t] + 2 * k);
                network<Inverse, R>(v, tc, ts);
#pragma GCC unroll 16
                for (int e = 0; e < N; ++e)
                    store(dp + to[e] + 2 * k, v[e]);
            }
        }
    }
}

// The W blocks of N complex values from p (N >= W), transposed so that v[t] holds value t of
// every block, block i in lane i.
template <int N>
XOQ_INLINE void loadBlocks(const double* p, vd* v)
{
    constexpr int P = N / W;  // vectors per block
#pragma GCC unroll 16
    for (int h = 0; h < P; ++h) {
#if XOQ_KERNEL_BYTES == 16
        v[h] = load(p + D * h);
#elif XOQ_KERNEL_BYTES == 32
        const vd x = load(p + D * h), y = load(p + D * (P + h));
        v[2 * h] = XOQ_EVEN(x, y);
        v[2 * h + 1] = XOQ_ODD(x, y);
#else
        const vd r0 = load(p + D * h), r1 = load(p + D * (P + h));
        const vd r2 = load(p + D * (2 * P + h)), r3 = load(p + D * (3 * P + h));
        const vd b0 = XOQ_EVEN(r0, r1), b1 = XOQ_ODD(r0, r1);
        const vd b2 = XOQ_EVEN(r2, r3), b3 = XOQ_ODD(r2, r3);
        v[4 * h] = XOQ_EVEN(b0, b2);
        v[4 * h + 1] = XOQ_EVEN(b1, b3);
        v[4 * h + 2] = XOQ_ODD(b0, b2);
        v[4 * h + 3] = XOQ_ODD(b1, b3);
#endif
    }
}

// The last three stages m-2 .. m with the vector lanes along the group: group j reads the
// 8 values from 8 j on and writes value e to e G + j, G = M / 8; W groups at a time. Their
// twiddles come from the tail table in the order they are used (see Kernels.h), one stream
// instead of seven.
template <bool Inverse>
void tailPass(const double* src, int padSrc, double* dst, int M, const double* tail)
{
    constexpr int T = xoq::kernels::kTailStages, N = 1 << T;
    const int G = M >> T;
    for (int j = 0; j < G; j += W) {
        vd v[N];
        loadBlocks<N>(src + 2 * at(N * j, padSrc), v);
        const double* tw = tail + (j / 4) * (N - 1) * 16 + (j % 4) * 2;
        vd tc[N - 1], ts[N - 1];
#pragma GCC unroll 16
        for (int w = 0; w < N - 1; ++w) {
            tc[w] = load(tw + 16 * w);
            ts[w] = load(tw + 16 * w + 8);
        }
        network<Inverse, T>(v, tc, ts);
#pragma GCC unroll 16
        for (int e = 0; e < N; ++e)
            store(dst + 2 * (e * G + j), v[e]);
    }
}

// The stages one by one in scalar code, for sizes too small for the vector passes.
template <bool Inverse>
void scalarTransform(int M, int m, double* z, double* a, double* b, const double* const* c, const double* const* sn)
{
    const int half = M / 2;
    __builtin_memcpy(a, z, sizeof(double) * 2 * static_cast<__SIZE_TYPE__>(M));
    double* src = a;
    double* dst = b;
    for (int s = 1; s <= m; ++s) {
        const int L = M >> s;
        for (int q = 0; q < half; ++q) {
            const int j = q / L, k = q % L;
            butterfly1<Inverse>(src + 2 * (2 * L * j + k), src + 2 * (2 * L * j + k + L), c[s][2 * j], sn[s][2 * j],
                                dst + 2 * q, dst + 2 * (q + half));
        }
        double* t = src;
        src = dst;
        dst = t;
    }
    __builtin_memcpy(z, src, sizeof(double) * 2 * static_cast<__SIZE_TYPE__>(M));
}

constexpr int log2i(int x) { return x <= 1 ? 0 : 1 + log2i(x / 2); }

constexpr int LW = log2i(W);
// Stages per pass before the tail. Three keep 8 runs in and 8 out, and the values and
// twiddles of a radix-8 network in the registers; four measured no faster.
constexpr int kMaxStagesPerPass = 3;

template <bool Inverse>
void pass(int R, const double* src, int padSrc, double* dst, int padDst, int M, int s, const double* const* c,
          const double* const* sn)
{
    if (R == 1)
        runPass<Inverse, 1>(src, padSrc, dst, padDst, M, s, c, sn);
    else if (R == 2)
        runPass<Inverse, 2>(src, padSrc, dst, padDst, M, s, c, sn);
    else
        runPass<Inverse, 3>(src, padSrc, dst, padDst, M, s, c, sn);
}

template <bool Inverse>
void transform(int M, int m, double* z, double* a, double* b, const double* const* c, const double* const* sn,
               const double* tail)
{
    if (m <= 0)
        return;
    // The tail needs W groups of 8 values, and the passes before it lanes along k: K >= 8.
    if (m < xoq::kernels::kTailStages + LW) {
        scalarTransform<Inverse>(M, m, z, a, b, c, sn);
        return;
    }
    const int S = m - xoq::kernels::kTailStages;  // stages before the tail
    const int mainPasses = (S + kMaxStagesPerPass - 1) / kMaxStagesPerPass;
    const int passes = mainPasses + 1;
    // The first pass reads z and the last one writes it; the others alternate a and b.
    const double* src = z;
    int padSrc = 0;
    if (passes == 1) {
        __builtin_memcpy(a, z, sizeof(double) * 2 * static_cast<__SIZE_TYPE__>(M));
        src = a;
    }
    int s = 1;
    for (int p = 1; p < passes; ++p) {
        double* dst = src == a ? b : a;
        // The stages spread evenly over the passes.
        const int R = (S - (s - 1) + (mainPasses - p)) / (mainPasses - p + 1);
        pass<Inverse>(R, src, padSrc, dst, kPad, M, s, c, sn);
        s += R;
        src = dst;
        padSrc = kPad;
    }
    tailPass<Inverse>(src, padSrc, z, M, tail);
}

void fft(int M, int m, double* z, double* a, double* b, const double* const* c, const double* const* s,
         const double* tail, bool inverse)
{
    if (inverse)
        transform<true>(M, m, z, a, b, c, s, tail);
    else
        transform<false>(M, m, z, a, b, c, s, tail);
}

// Lane numbers 0, 1, 2, ... as doubles, for the masks of reflectedTail.
inline vd laneNumbers()
{
    vd v;
    for (int i = 0; i < D; ++i)
        v[i] = i;
    return v;
}

void slidingDot(const double* h, int K, const double* s, double* y, int count)
{
    constexpr int A = 8;  // independent sums per block, enough to hide the adder latency
    constexpr int B = A * D;
    int i = 0;
    for (; i + B <= count; i += B) {
        vd acc[A];
        for (int q = 0; q < A; ++q)
            acc[q] = splat(0.0);
        const double* p = s + i;
        for (int t = 0; t < K; ++t) {
            const vd cv = splat(h[t]);
            const double* r = p - t;
            for (int q = 0; q < A; ++q)
                acc[q] += cv * load(r + q * D);
        }
        for (int q = 0; q < A; ++q)
            store(y + i + q * D, acc[q]);
    }
    for (; i < count; ++i) {
        double sum = 0.0;
        for (int t = 0; t < K; ++t)
            sum += h[t] * s[i - t];
        y[i] = sum;
    }
}

void reflectedTail(const double* h, int K, const double* x, int L, int from, double* y)
{
    // For output i + q and tap t the sample is x[i + q + H - t] while that index is below L,
    // else x[i + q - H + t]: both runs are contiguous in q, so each lane picks one of two
    // loads. A lane uses the first while q < L - i - H + t.
    const int H = K / 2;
    const vd lanes = laneNumbers();
    constexpr int A = 4;
    int i = from;
    for (; i + A * D <= L; i += A * D) {
        vd acc[A];
        for (int q = 0; q < A; ++q)
            acc[q] = splat(0.0);
        for (int t = 0; t < K; ++t) {
            const vd cv = splat(h[t]);
            for (int q = 0; q < A; ++q) {
                const int base = i + q * D;
                const vd a = load(x + base + H - t);
                const vd b = load(x + base - H + t);
                const vd limit = splat(double(L - base - H + t));
                acc[q] += cv * (lanes < limit ? a : b);
            }
        }
        for (int q = 0; q < A; ++q)
            store(y + i + q * D, acc[q]);
    }
    for (; i + D <= L; i += D) {
        vd acc = splat(0.0);
        for (int t = 0; t < K; ++t) {
            const vd a = load(x + i + H - t);
            const vd b = load(x + i - H + t);
            const vd limit = splat(double(L - i - H + t));
            acc += splat(h[t]) * (lanes < limit ? a : b);
        }
        store(y + i, acc);
    }
    for (; i < L; ++i) {
        double sum = 0.0;
        for (int t = 0; t < K; ++t) {
            const int u = i + H - t;
            sum += h[t] * x[u < L ? u : i - H + t];
        }
        y[i] = sum;
    }
}

}
