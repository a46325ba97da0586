#include "views/IqEstimators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

std::vector<FftComplex> PseudoRandomBlock(int n)
{
    std::vector<FftComplex> v(n);
    std::uint32_t state = 12345u;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) - 0.5;
    };
    for (auto& c : v)
        c = FftComplex(1000.0 * next(), 1000.0 * next());
    return v;
}

// The sum the transform stands for, in long double.
std::vector<std::complex<long double>> NaiveDft(const std::vector<FftComplex>& x, int type)
{
    const int n = int(x.size());
    const long double sign = (type == 0 || type == 2) ? -1.0L : 1.0L;
    const bool divide = type == 0 || type == 3;
    std::vector<std::complex<long double>> out(n);
    for (int k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (int m = 0; m < n; ++m) {
            const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * ((long long)k * m % n) / n;
            sum += std::complex<long double>(x[m].real(), x[m].imag()) *
                   std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        out[k] = divide ? sum / (long double)n : sum;
    }
    return out;
}

TEST(FftTest, AllFourTypesMatchTheDirectSum)
{
    for (int log2n : {1, 3, 10}) {
        const int n = 1 << log2n;
        const auto input = PseudoRandomBlock(n);
        for (int type = 0; type < 4; ++type) {
            SCOPED_TRACE(testing::Message() << "n " << n << " type " << type);
            std::vector<FftComplex> out(n);
            FFT(input.data(), out.data(), log2n, type);
            const auto expected = NaiveDft(input, type);
            double worst = 0;
            for (int k = 0; k < n; ++k)
                worst = std::max(worst, double(std::abs(std::complex<long double>(out[k].real(), out[k].imag()) -
                                                        expected[k])));
            // Inputs are about 500 in size; sums reach 500 n.
            const double scale = (type == 0 || type == 3) ? 500.0 : 500.0 * n;
            EXPECT_LT(worst, scale * 1e-11);
        }
    }
}

TEST(FftTest, InputIsLeftAlone)
{
    const auto input = PseudoRandomBlock(8);
    auto copy = input;
    std::vector<FftComplex> out(8);
    FFT(copy.data(), out.data(), 3, 0);
    EXPECT_EQ(copy, input);
}

TEST(SpectralWindowTest, MeanSquareIsOneForEveryType)
{
    for (char type : {'b', 'p', 'w', 'x'}) {
        for (int n : {2, 7, 1024}) {
            SCOPED_TRACE(testing::Message() << type << " " << n);
            std::vector<double> w(n);
            MakeSpectralWindow(n, type, w.data());
            double sum = 0;
            for (double v : w)
                sum += v * v;
            EXPECT_NEAR(sum / n, 1.0, 1e-12);
        }
    }
}

TEST(SpectralWindowTest, BlackmanIsPeriodic)
{
    std::vector<double> w(1024);
    MakeSpectralWindow(1024, 'b', w.data());
    EXPECT_NEAR(w[0], 0.0, 1e-15);
    EXPECT_GT(w[1023], 1e-6);
    // Periodic: symmetric about n/2, not about (n-1)/2.
    EXPECT_NEAR(w[1], w[1023], 1e-12);
    EXPECT_EQ(std::max_element(w.begin(), w.end()) - w.begin(), 512);
}

TEST(SnrEstimatorTest, MeanVarianceAndRatio)
{
    struct Case {
        bool doubled;
        double expectedSnr2; // after the samples 1 and 3
    } cases[] = {
        {false, 10.0 * std::log10(3.0625 / 1.6875)},
        {true, 10.0 * std::log10(3.0625 / (2 * 1.6875))},
    };
    for (const Case& c : cases) {
        CSnrEstimator e(0.5, c.doubled);
        double mean = -1, variance = -1;
        e.Update(1.0, mean, variance);
        EXPECT_DOUBLE_EQ(mean, 0.5);
        EXPECT_DOUBLE_EQ(variance, 0.25);
        EXPECT_NEAR(e.Update(3.0, mean, variance), c.expectedSnr2, 1e-12);
        EXPECT_DOUBLE_EQ(mean, 1.75);
        EXPECT_DOUBLE_EQ(variance, 1.6875);
    }
}

TEST(SnrEstimatorTest, NoVarianceGivesZeroNotInfinity)
{
    CSnrEstimator e(1.0, false); // the mean is the sample: variance exactly 0
    double mean, variance;
    EXPECT_EQ(e.Update(7.0, mean, variance), 0.0);
    EXPECT_EQ(variance, 0.0);
    CSnrEstimator zero(0.1, false);
    EXPECT_EQ(zero.Update(0.0, mean, variance), 0.0);
}

TEST(SpectrumAccumulatorTest, SizesAndNormaliser)
{
    CSpectrumAccumulator windowed(1024, 1000.0, true);
    EXPECT_EQ(windowed.Log2Size(), 10);
    EXPECT_DOUBLE_EQ(windowed.Normaliser(), 1810.0 / 1024);
    CSpectrumAccumulator plain(8, 1000.0, false);
    EXPECT_EQ(plain.Log2Size(), 3);
    EXPECT_DOUBLE_EQ(plain.Normaliser(), 125.0);
}

void FeedTone(CSpectrumAccumulator& acc, int samples, double bin, int n, double amplitude = 1000.0)
{
    for (int m = 0; m < samples; ++m) {
        const double phase = 2.0 * std::numbers::pi * bin * m / n;
        acc.AddSample(amplitude * std::cos(phase), amplitude * std::sin(phase));
    }
}

TEST(SpectrumAccumulatorTest, ToneLandsInItsBinAroundTheMiddle)
{
    const int n = 1024;
    for (double bin : {100.0, -100.0}) { // -100: the conjugated tone
        SCOPED_TRACE(bin);
        CSpectrumAccumulator acc(n, 1000.0, true);
        FeedTone(acc, 2 * n, bin, n);
        std::vector<float> powers(n), freqs(n);
        EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 2);
        const int peak = int(std::max_element(powers.begin(), powers.end()) - powers.begin());
        EXPECT_EQ(peak, n / 2 + int(bin));
        EXPECT_FLOAT_EQ(freqs[peak], float(bin * 1000.0 / n));
    }
}

TEST(SpectrumAccumulatorTest, FrequenciesRunFromMinusHalfTheRate)
{
    CSpectrumAccumulator acc(1024, 1000.0, true);
    FeedTone(acc, 1024, 3, 1024);
    std::vector<float> powers(1024), freqs(1024);
    acc.GetSpectrum(powers.data(), freqs.data());
    EXPECT_FLOAT_EQ(freqs[0], -500.0f);
    EXPECT_FLOAT_EQ(freqs[512], 0.0f);
    EXPECT_FLOAT_EQ(freqs[1023], 499.0234375f);
    for (int i = 1; i < 1024; ++i)
        ASSERT_FLOAT_EQ(freqs[i] - freqs[i - 1], 0.9765625f) << i;
}

TEST(SpectrumAccumulatorTest, ConstantInputGoesToZeroFrequency)
{
    const int n = 8;
    CSpectrumAccumulator acc(n, 1000.0, false);
    for (int m = 0; m < 3 * n; ++m)
        acc.AddSample(4.0, 0.0);
    std::vector<float> powers(n), freqs(n);
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 3);
    EXPECT_FLOAT_EQ(powers[n / 2], float(10.0 * std::log10(16.0 / acc.Normaliser())));
    EXPECT_TRUE(std::isinf(powers[0])); // no power: -inf dB, for the chart to skip
}

TEST(SpectrumAccumulatorTest, HalfBlockIsDroppedWithTheReading)
{
    const int n = 8;
    CSpectrumAccumulator acc(n, 1000.0, false);
    for (int m = 0; m < 10 * n; ++m)
        acc.AddSample(1.0, 0.0);
    for (int m = 0; m < n / 2; ++m)
        acc.AddSample(1000.0, 0.0);
    std::vector<float> powers(n), freqs(n);
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 10);
    EXPECT_FLOAT_EQ(powers[n / 2], float(10.0 * std::log10(1.0 / acc.Normaliser())));
    // The next block stands alone: no trace of the 1000s.
    for (int m = 0; m < n; ++m)
        acc.AddSample(2.0, 0.0);
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 1);
    EXPECT_FLOAT_EQ(powers[n / 2], float(10.0 * std::log10(4.0 / acc.Normaliser())));
}

TEST(SpectrumAccumulatorTest, NoBlockLeavesTheOutputAlone)
{
    CSpectrumAccumulator acc(8, 1000.0, true);
    acc.AddSample(1, 1);
    std::vector<float> powers(8, 7.0f), freqs(8, 7.0f);
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 0);
    EXPECT_EQ(powers, std::vector<float>(8, 7.0f));
}

} // namespace
