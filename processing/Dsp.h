#pragma once
// The numeric core of the processing classes: the complex transform and the spectra built on
// it, windowed-sinc FIR design, centred convolution and the wavelet smoothing with its kernel.
// Everything works on 64-bit arrays that the caller owns; only the record length and the
// sample count are kept between calls.
#include <QString>

#include <complex>
#include <cstdint>

namespace xoq {

class CDsp {
public:
    // The value of pi the numerics were tuned with; deliberately not M_PI.
    static constexpr double PI = 3.1415926;

    CDsp();
    CDsp(double length, int count);
    virtual ~CDsp();

    void SetLength(double length) { m_dLength = length; }
    void SetCount(int count) { m_nCount = count; }
    double GetLength() const { return m_dLength; }
    int GetCount() const { return m_nCount; }
    bool IsValid() const;
    double GetNyquist() const;
    double GetFrequencyStep(double length, int count) const;
    double GetInterval() const;

    // Forward transform in place, unscaled, natural order; M must be a power of two (other
    // sizes are left untouched).
    void ComplexFft(int M, std::complex<double>* z) const;
    // The same with the opposite sign of the angle, every result divided by M.
    void InverseFft(int M, std::complex<double>* z) const;

    // Each replaces x[0..M-1] by the chosen spectrum of x; message 66 and no change when the
    // record length or sample count is not set.
    void AmplitudeSpectrum(int M, double* x);
    void PowerSpectrum(int M, double* x);
    void PhaseSpectrum(int M, double* x);
    void UnwrappedPhaseSpectrum(int M, double* x);
    static double Phase(double re, double im);
    static void UnwrapPhase(double* p, int count);

    // kind 0 low-pass (f1), 1 high-pass (f1), 2 band-pass (f1..f2), 3 band-stop (f1..f2).
    void DesignFIR(int kind, double f1, double f2, int K, double* h) const;
    // Linear convolution with x taken as 0 outside, kept centred: x[i] = y[i + K/2].
    static void ConvolveCentred(int L, double* x, int K, const double* h);
    // mode 1 only (the only mode the system uses); other modes leave the outputs alone.
    static void MexicanHatKernel(double scale, int mode, double step, int count, double* out, double* out2);
    static void MirrorConvolve(int L, double* x, int K, const double* h);
    static void WaveletSmooth(double scale, int mode, int n, double* x);

    // Kept with the class although nothing in the program calls them.
    static int NextPowerOfTwo(double len);
    static void MirrorConvolveEnds(int L, double* x, int K, const double* h);
    static void Correlate(int L, double* x, int K, const double* h);
    static void MorletKernel(double scale, int mode, double step, int count, double* out);
    static void NormalizePeak(double* x, int count, double a);
    static void CumulativeSum(int count, const double* x, double* y);
    static void SubtractMinimum(double* x, int count);
    static void RemoveLeadingTrend(float* x, int count);

    // Language file that message 66 is read from; programFile("Language_Eng.ini") when empty.
    void SetLanguageFile(const QString& iniPath) { m_strLangIni = iniPath; }
    QString LanguageFile() const;

    // Between BeginCommand and EndCommand (they nest) message 66 is shown at most once, so a
    // command over many waves warns once. ComputeAllSpectra brackets itself; a caller that
    // computes single spectra for many waves (printing) can bracket its loop.
    void BeginCommand();
    void EndCommand();

protected:
    // Shows message 66, "The parameters haven't been initialized.", unless it was already
    // shown inside the current command.
    void ReportNotInitialized();

    double m_dLength = 0.0;  // record length T, seconds
    int32_t m_nCount = 0;    // sample count N

private:
    template <typename F>
    void spectrum(int M, double* x, F f);

    QString m_strLangIni;
    int m_nCommandDepth = 0;
    bool m_bReported = false;
};

}
