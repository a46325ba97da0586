#pragma once
// Numeric pieces of the scatter view: an exponential smoother, a running mean and variance with its
// SNR, and an averaged power spectrum with its radix-2 transform and data window. No Qt, no I/O.
#include <complex>
#include <vector>

class CExpSmoother {
public:
    explicit CExpSmoother(double alpha) : m_alpha(alpha) {}
    double Update(double x);
    double Value() const { return m_value; }

private:
    double m_value = 0.0;
    double m_alpha;
};

class CSnrEstimator {
public:
    // `doubleVariance` counts the variance twice in the ratio.
    CSnrEstimator(double alpha, bool doubleVariance);
    // SNR in dB; 0 when the variance or the squared mean is not above 0.
    double Update(double x, double& mean, double& variance);

private:
    CExpSmoother m_x;
    CExpSmoother m_x2;
    bool m_doubleVariance;
};

using FftComplex = std::complex<double>;

// In-place radix-2 transform of `in` (2^log2n values) into `out`. Types 0 and 2 use e^(-j...), 1 and 3
// e^(+j...); types 0 and 3 divide by n.
void FFT(const FftComplex* in, FftComplex* out, int log2n, int type);
// 'p' triangle, 'w' Welch, anything else a periodic Blackman; scaled to a mean square of 1.
void MakeSpectralWindow(int n, char type, double* out);

class CSpectrumAccumulator {
public:
    // `n` must be a power of two (at least 2).
    CSpectrumAccumulator(int n, double fs, bool windowed);

    void AddSample(double i, double q);
    // Powers in dB and frequencies in Hz, zero frequency in the middle; then everything, a partly
    // filled block included, starts again. Returns the number of blocks averaged; with none, the
    // outputs are left alone and 0 is returned.
    int GetSpectrum(float* powers, float* frequencies);

    int Size() const { return m_n; }
    int Log2Size() const { return m_log2n; }
    double Normaliser() const { return m_normaliser; }

private:
    std::vector<FftComplex> m_input;
    std::vector<FftComplex> m_output;
    std::vector<double> m_powerSums;
    std::vector<double> m_window;
    double m_normaliser;
    double m_fs;
    int m_n;
    int m_fill = 0;
    int m_log2n;
    int m_blocks = 0;
    bool m_windowed;
};
