// The kernels for one vector width; included only by the Kernels*.cpp files, each of which
// is compiled for one instruction set and defines XOQ_KERNEL_BYTES (16, 32 or 64) first.
// Everything here has internal linkage and uses no library templates, so that no code built
// for a wider instruction set can be shared with the plain variant by the linker.
#include "Kernels.h"

#ifndef XOQ_KERNEL_BYTES
#error "XOQ_KERNEL_BYTES must be defined"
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
    vd v;
    for (int i = 0; i < D; ++i)
        v[i] = x;
    return v;
}

#if defined(__clang__)
#if XOQ_KERNEL_BYTES == 16
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0)
#define XOQ_DUP0(v) (v)
#elif XOQ_KERNEL_BYTES == 32
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0, 3, 2)
#define XOQ_DUP0(v) __builtin_shufflevector(v, v, 0, 1, 0, 1)
#define XOQ_EVEN(x, y) __builtin_shufflevector(x, y, 0, 1, 4, 5)
#define XOQ_ODD(x, y) __builtin_shufflevector(x, y, 2, 3, 6, 7)
#else
#define XOQ_SWAP(v) __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6)
#define XOQ_DUP0(v) __builtin_shufflevector(v, v, 0, 1, 0, 1, 0, 1, 0, 1)
#define XOQ_EVEN(x, y) __builtin_shufflevector(x, y, 0, 1, 4, 5, 8, 9, 12, 13)
#define XOQ_ODD(x, y) __builtin_shufflevector(x, y, 2, 3, 6, 7, 10, 11, 14, 15)
#define XOQ_PAIRS_A(x, y) __builtin_shufflevector(x, y, 0, 1, 2, 3, 8, 9, 10, 11)
#define XOQ_PAIRS_B(x, y) __builtin_shufflevector(x, y, 4, 5, 6, 7, 12, 13, 14, 15)
#define XOQ_DUP02(v) __builtin_shufflevector(v, v, 0, 1, 0, 1, 4, 5, 4, 5)
#endif
#else
#if XOQ_KERNEL_BYTES == 16
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0})
#define XOQ_DUP0(v) (v)
#elif XOQ_KERNEL_BYTES == 32
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0, 3, 2})
#define XOQ_DUP0(v) __builtin_shuffle(v, vi{0, 1, 0, 1})
#define XOQ_EVEN(x, y) __builtin_shuffle(x, y, vi{0, 1, 4, 5})
#define XOQ_ODD(x, y) __builtin_shuffle(x, y, vi{2, 3, 6, 7})
#else
#define XOQ_SWAP(v) __builtin_shuffle(v, vi{1, 0, 3, 2, 5, 4, 7, 6})
#define XOQ_DUP0(v) __builtin_shuffle(v, vi{0, 1, 0, 1, 0, 1, 0, 1})
#define XOQ_EVEN(x, y) __builtin_shuffle(x, y, vi{0, 1, 4, 5, 8, 9, 12, 13})
#define XOQ_ODD(x, y) __builtin_shuffle(x, y, vi{2, 3, 6, 7, 10, 11, 14, 15})
#define XOQ_PAIRS_A(x, y) __builtin_shuffle(x, y, vi{0, 1, 2, 3, 8, 9, 10, 11})
#define XOQ_PAIRS_B(x, y) __builtin_shuffle(x, y, vi{4, 5, 6, 7, 12, 13, 14, 15})
#define XOQ_DUP02(v) __builtin_shuffle(v, vi{0, 1, 0, 1, 4, 5, 4, 5})
#endif
#endif

// The pair at p in every lane pair; the W pairs from p must be readable.
inline vd splatPair(const double* p)
{
    const vd v = load(p);
    return XOQ_DUP0(v);
}

// w * b with w = co - i si (forward) or co + i si (inverse), c = {co, co}, s = {si, -si}:
// lane re = co br + si bi, lane im = co bi + (-si) br, exactly the scalar products and sums.
template <bool Inverse>
inline vd twiddle(vd c, vd s, vd b)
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

// Stage with half-length L: for groups j and k < L, dst[Lj + k] = a + w b and
// dst[Lj + k + M/2] = a - w b with a = src[2Lj + k], b = src[2Lj + k + L] and w the twiddle
// of index L j. Indexes count complex values; the arrays hold two doubles per value.
template <bool Inverse>
void stage(const double* src, double* dst, int M, int L, const double* c, const double* s)
{
    const int half = M / 2;
    if (half < W) {
        for (int q = 0; q < half; ++q) {
            const int j = q / L, k = q % L;
            butterfly1<Inverse>(src + 2 * (2 * L * j + k), src + 2 * (2 * L * j + k + L), c[2 * L * j],
                                s[2 * L * j], dst + 2 * q, dst + 2 * (q + half));
        }
        return;
    }
    if (L >= W) {
        // Twiddle index L j plus W entries stays below M/2 because L >= W.
        const int G = half / L;
        for (int j = 0; j < G; ++j) {
            const vd cv = splatPair(c + 2 * L * j);
            const vd sv = splatPair(s + 2 * L * j);
            const double* sa = src + 4 * L * j;
            const double* sb = sa + 2 * L;
            double* d0 = dst + 2 * L * j;
            double* d1 = d0 + 2 * half;
            for (int k = 0; k < L; k += W) {
                const vd a = load(sa + 2 * k);
                const vd t = twiddle<Inverse>(cv, sv, load(sb + 2 * k));
                store(d0 + 2 * k, a + t);
                store(d1 + 2 * k, a - t);
            }
        }
        return;
    }
#if XOQ_KERNEL_BYTES > 16
    // L below the vector width: W consecutive outputs take their inputs from the 2W values
    // src[2 q0 ...], a and b interleaved in runs of L, and twiddles from runs of L outputs.
    for (int q0 = 0; q0 < half; q0 += W) {
        const vd x = load(src + 4 * q0);
        const vd y = load(src + 4 * q0 + D);
        vd a, b, cv, sv;
#if XOQ_KERNEL_BYTES == 64
        if (L == 2) {  // W == 4: runs of two
            a = XOQ_PAIRS_A(x, y);
            b = XOQ_PAIRS_B(x, y);
            const vd cl = load(c + 2 * q0), sl = load(s + 2 * q0);
            cv = XOQ_DUP02(cl);
            sv = XOQ_DUP02(sl);
        } else
#endif
        {  // L == 1
            a = XOQ_EVEN(x, y);
            b = XOQ_ODD(x, y);
            cv = load(c + 2 * q0);
            sv = load(s + 2 * q0);
        }
        const vd t = twiddle<Inverse>(cv, sv, b);
        store(dst + 2 * q0, a + t);
        store(dst + 2 * (q0 + half), a - t);
    }
#endif
}

// Two consecutive stages (L and L/2) in one pass, for L/2 >= W. The intermediate values are
// the ones the single stages would store and read back, so the result is bit for bit the same.
template <bool Inverse>
void twoStages(const double* src, double* dst, int M, int L, const double* c, const double* s)
{
    const int half = M / 2;
    const int G = half / L;
    const int Lh = L / 2;
    for (int j = 0; j < G; ++j) {
        const vd c1 = splatPair(c + 2 * L * j), s1 = splatPair(s + 2 * L * j);
        const vd c2 = splatPair(c + 2 * Lh * j), s2 = splatPair(s + 2 * Lh * j);
        const vd c3 = splatPair(c + 2 * Lh * (j + G)), s3 = splatPair(s + 2 * Lh * (j + G));
        const double* sp = src + 4 * L * j;
        double* d0 = dst + 2 * Lh * j;
        double* d1 = dst + 2 * Lh * (j + G);
        for (int k = 0; k < Lh; k += W) {
            const vd a0 = load(sp + 2 * k);
            const vd t0 = twiddle<Inverse>(c1, s1, load(sp + 2 * (k + L)));
            const vd a1 = load(sp + 2 * (k + Lh));
            const vd t1 = twiddle<Inverse>(c1, s1, load(sp + 2 * (k + Lh + L)));
            const vd p0 = a0 + t0, q0 = a0 - t0;
            const vd p1 = a1 + t1, q1 = a1 - t1;
            const vd u = twiddle<Inverse>(c2, s2, p1);
            const vd v = twiddle<Inverse>(c3, s3, q1);
            store(d0 + 2 * k, p0 + u);
            store(d0 + 2 * (k + half), p0 - u);
            store(d1 + 2 * k, q0 + v);
            store(d1 + 2 * (k + half), q0 - v);
        }
    }
}

template <bool Inverse>
void transform(int M, int m, double* z, double* a, double* b, const double* c, const double* s)
{
    if (m <= 0)
        return;
    // Passes: two stages where the inner loop is long enough, single stages otherwise.
    auto fused = [m](int st) { return st + 1 <= m && (1 << (m - st)) / 2 >= W; };
    int passes = 0;
    for (int st = 1; st <= m; st += fused(st) ? 2 : 1)
        ++passes;
    // The first pass reads z and the last one writes it; the others alternate a and b.
    const double* src = z;
    if (passes == 1) {
        __builtin_memcpy(a, z, sizeof(double) * 2 * static_cast<__SIZE_TYPE__>(M));
        src = a;
    }
    int pass = 0;
    for (int st = 1; st <= m;) {
        ++pass;
        double* dst = pass == passes ? z : (src == a ? b : a);
        const int L = 1 << (m - st);
        if (fused(st)) {
            twoStages<Inverse>(src, dst, M, L, c, s);
            st += 2;
        } else {
            stage<Inverse>(src, dst, M, L, c, s);
            st += 1;
        }
        src = dst;
    }
}

void fft(int M, int m, double* z, double* a, double* b, const double* c, const double* s, bool inverse)
{
    if (inverse)
        transform<true>(M, m, z, a, b, c, s);
    else
        transform<false>(M, m, z, a, b, c, s);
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
