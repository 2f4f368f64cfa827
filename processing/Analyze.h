#pragma once
// Operations on arrays of float samples that the processing steps are made of: integration,
// smoothing, amplification ramps, drift, baseline and DC removal, fits, and the spectrum
// entry points. All work in place on the caller's arrays unless they have an output array.
#include "Dsp.h"

#include <cstdint>

namespace xoq {

class CAnalyze : public CDsp {
public:
    CAnalyze();
    ~CAnalyze() override;

    // mode 0: y[i] = x[0] + ... + x[i-1]; 1: y[i] = -(x[i] + ... + x[n-1]); other: the
    // backward sum over at most 512 samples.
    void Integrate(const float* x, float* y, int n, int16_t mode) const;
    // Recursive moving average of p points written into x itself, then copied to y.
    void Smooth(float* x, float* y, int n, int p) const;
    // linear 0: exponential gain from 1 to g over [from, to), then g; otherwise linear from
    // 1 to g + 1, then g + 1. Nothing below a gain of 1.
    void AmplifyRamp(int32_t linear, int from, int to, float g, float* x, int n) const;
    int FindDriftStart(const float* x, int n, int start, float& peak) const;
    void RemoveDrift(float* x, int n, float percent, int start, int16_t mode) const;
    void RemoveBaseline(float* x, int end, int start, int taper) const;
    void RemoveDC(float* x, int n, int k, int16_t flag) const;
    static double IntPower(double x, int k);

    // M/2 values of the chosen spectrum (0 amplitude, 1 phase, 2 power, 3 unwrapped phase) of
    // the first M samples (zero-padded); index gets the first largest value, which is returned.
    float TransformSpectrum(const float* samples, float* out, int kind, int M, int n, int& index);
    // The float route: 0 magnitude, 1 phase in degrees, other: magnitude of the transform of
    // the autocorrelation.
    float Spectrum(const float* samples, float* out, int kind, int M, int n, int& index);
    // Split-radix transform of M = 2^k (k = 1..16) points: direction -1 forward, +1 backward
    // divided by M.
    void FFT(float* re, float* im, int M, int direction) const;
    void AutoCorrelation(const float* x, float* r, int n) const;

    // Kept with the class although nothing in the program calls them.
    static void MakeWindow(float* w, int N, int type);
    static void DesignWindowedFIR(int K, int kind, float f1, float f2, float fs, int type, float* h, float* w);
    static void Convolve(float* x, float* h, float* y, int from, int hfrom, int n);
    static void CrossCorrelate(int n, int m, const float* a, const float* b, float* y);
    static void AutoGain(float* x, int n, int segments);
    static void ZeroBeforeOnset(float* x, int n, int negative);
    void ZeroBeforeOnsetDouble(double* x, int n) const;
    // out: intercept, slope, correlation coefficient.
    static void LineFit(const float* x, const float* y, int n, float* out, int start);
    static void PolyFit(const double* x, const double* y, double* a, int n, int m, double& sq, double& ab,
                        double& mx);

    int16_t m_nPolarity = 0;
};

}
