/*
 * Signal statistics for the I/Q view. Exponential smoothers feed a running mean, variance and SNR
 * in dB. CSpectrumAccumulator windows incoming samples into blocks of n and transforms each full
 * block with FFT. It sums the bin powers until GetSpectrum turns the averages into dB with zero
 * frequency centred and starts over. MakeSpectralWindow builds the data window once, in the
 * constructor.
 */
#include "views/IqEstimators.h"

#include <cmath>
#include <numbers>
#include <utility>

double CExpSmoother::Update(double x)
{
    // The value starts at 0, so early outputs lean toward 0: with alpha 0.1 and a first x of 10
    // the result is 1.
    m_value = (1.0 - m_alpha) * m_value + m_alpha * x;
    return m_value;
}

CSnrEstimator::CSnrEstimator(double alpha, bool doubleVariance)
    : m_x(alpha), m_x2(alpha), m_doubleVariance(doubleVariance)
{
}

double CSnrEstimator::Update(double x, double& mean, double& variance)
{
    mean = m_x.Update(x);
    const double m2 = m_x2.Update(x * x);
    // Variance is the smoothed square minus the squared smoothed mean, both smoothers sharing
    // alpha; mean 10 and variance 1 give 20 dB, or about 17 dB with the variance doubled.
    variance = m2 - mean * mean;
    const double meanSquared = mean * mean;
    if (variance > 0.0 && meanSquared > 0.0)
        return 10.0 * std::log10(meanSquared / (variance * (m_doubleVariance ? 2.0 : 1.0)));
    return 0.0;
}

void FFT(const FftComplex* in, FftComplex* out, int log2n, int type)
{
    if (log2n < 0 || log2n > 30)
        return;
    const int n = 1 << log2n;
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
    const double sign = (type == 0 || type == 2) ? -1.0 : 1.0;

    // Decimation in frequency; the twiddle of every butterfly is computed afresh (no table).
    for (int len = n; len >= 4; len /= 2) {
        const int half = len / 2;
        for (int group = 0; group < n; group += len) {
            for (int k = 0; k < half; ++k) {
                const FftComplex a = out[group + k];
                const FftComplex b = out[group + k + half];
                const double theta = sign * k * 2.0 * std::numbers::pi / len;
                out[group + k] = a + b;
                out[group + k + half] = (a - b) * FftComplex(std::cos(theta), std::sin(theta));
            }
        }
    }
    // The len 2 stage has angle 0 and needs no twiddle, so it is done apart; for n = 1 nothing
    // runs and out is a copy of in.
    for (int i = 0; i + 1 < n; i += 2) {
        const FftComplex a = out[i];
        const FftComplex b = out[i + 1];
        out[i] = a + b;
        out[i + 1] = a - b;
    }
    // Bit-reversal into natural order.
    for (int i = 1, j = 0; i < n; ++i) {
        // j holds the bit-reversed i, incremented from its top bit down by clearing set bits until
        // a clear one is set; the i < j test swaps each pair once.
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(out[i], out[j]);
    }
    if (type == 0 || type == 3) {
        for (int i = 0; i < n; ++i)
            out[i] /= double(n);
    }
}

void MakeSpectralWindow(int n, char type, double* out)
{
    if (n <= 0)
        return;
    double sumSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        // t lies symmetrically inside (-1, 1): for n = 4 it is -0.6, -0.2, 0.2, 0.6, so the
        // triangle gives 0.4, 0.8, 0.8, 0.4 before scaling.
        const double t = (i - (n - 1) / 2.0) / ((n + 1) / 2.0);
        double w;
        if (type == 'p')
            w = 1.0 - std::fabs(t);
        else if (type == 'w')
            w = 1.0 - t * t;
        else
            w = 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * i / n) + 0.08 * std::cos(4.0 * std::numbers::pi * i / n);
        out[i] = w;
        sumSquares += w * w;
    }
    const double rms = std::sqrt(sumSquares / n);
    for (int i = 0; i < n; ++i)
        out[i] /= rms;
}

CSpectrumAccumulator::CSpectrumAccumulator(int n, double fs, bool windowed)
    : m_input(n), m_output(n), m_powerSums(n), m_window(n), m_normaliser((windowed ? fs * 1.81 : fs) / n),
      m_fs(fs), m_n(n), m_windowed(windowed)
{
    // The window is always built as Blackman; AddSample applies it only when windowed is set.
    MakeSpectralWindow(n, 'b', m_window.data());
    int exponent = 0;
    // For a power of two frexp returns mantissa 0.5, so n = 256 gives exponent 9 and log2n 8.
    std::frexp(double(n), &exponent);
    m_log2n = exponent - 1;
}

void CSpectrumAccumulator::AddSample(double i, double q)
{
    const double w = m_windowed ? m_window[m_fill] : 1.0;
    m_input[m_fill] = FftComplex(w * i, w * q);
    if (++m_fill < m_n)
        return;
    ++m_blocks;
    m_fill = 0;
    FFT(m_input.data(), m_output.data(), m_log2n, 0);
    for (int k = 0; k < m_n; ++k) {
        const double magnitude = std::abs(m_output[k]); // hypot: no overflow on the way
        m_powerSums[k] += magnitude * magnitude;
    }
}

int CSpectrumAccumulator::GetSpectrum(float* powers, float* frequencies)
{
    const int blocks = m_blocks;
    if (blocks > 0) {
        const int half = m_n / 2;
        auto power = [&](int k) { return float(10.0 * std::log10(m_powerSums[k] / blocks / m_normaliser)); };
        // Bins half..n-1 hold the negative frequencies and go first: n = 4 and fs = 8 give -4, -2,
        // 0, 2 Hz from bins 2, 3, 0, 1.
        for (int k = 0; k < half; ++k) {
            powers[half + k] = power(k);
            frequencies[half + k] = float(k * m_fs / m_n);
            powers[k] = power(half + k);
            frequencies[k] = float(k * m_fs / m_n - m_fs / 2.0);
        }
    }
    m_fill = 0;
    m_blocks = 0;
    for (double& sum : m_powerSums)
        sum = 0.0;
    return blocks;
}
