/*
 * Checks the IQ estimators against results computed independently: the FFT's four types against a
 * direct long-double transform, the spectral windows against their shapes and a mean square of 1,
 * the smoothed SNR estimator against hand-traced means and variances, and the spectrum accumulator
 * against a direct windowed, block-averaged sum. Helper functions build fixed pseudo-random or
 * tone inputs and recompute the expected values at higher precision, so each test compares the
 * code with a formula and not with stored numbers. The accumulator tests also fix its output
 * layout: zero frequency at index n/2, bins spaced by rate/n, and a returned count of the full
 * blocks averaged.
 */
#include "views/IqEstimators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

// Fills n complex samples from a linear congruential generator with a fixed seed, so every run
// sees the same block; each part is a 24-bit fraction shifted into [-0.5, 0.5) and scaled to
// [-500, 500).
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
    // Types 0 and 2 use the negative exponent and types 1 and 3 the positive one; types 0 and 3
    // also divide by n, which is what the test expects FFT to do for each type.
    const long double sign = (type == 0 || type == 2) ? -1.0L : 1.0L;
    const bool divide = type == 0 || type == 3;
    std::vector<std::complex<long double>> out(n);
    for (int k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (int m = 0; m < n; ++m) {
            // k*m is reduced modulo n in 64-bit arithmetic before scaling, so the angle's
            // magnitude stays below 2pi and the long-double cosine and sine keep their precision
            // even when k and m approach 1024.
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
    // Sizes 2, 8 and 1024 cover the smallest transform, a few stages, and the block size that the
    // accumulator tests use.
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
            // The bound is 1e-11 relative to the output scale: for n = 1024 with type 1 or 2 it is
            // 500 * 1024 * 1e-11, about 5.1e-6.
            EXPECT_LT(worst, scale * 1e-11);
        }
    }
}

TEST(FftTest, InputIsLeftAlone)
{
    const auto input = PseudoRandomBlock(8);
    auto copy = input;
    std::vector<FftComplex> out(8);
    // The copy is passed as the source and compared afterwards, so any write into the input buffer
    // fails the test.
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
            // Sizes 2 and 7 cover the smallest and an odd length; the mean of w squared must be 1
            // within 1e-12 for every letter tried.
            EXPECT_NEAR(sum / n, 1.0, 1e-12);
        }
    }
}

// Small windows worked by hand from the three shapes, each then scaled to a mean square of 1.
TEST(SpectralWindowTest, EachShapeByHand)
{
    // Welch at n = 3 is 0.75, 1, 0.75, with mean square (0.5625 * 2 + 1) / 3 = 0.7083; dividing by
    // its square root brings the mean square to 1.
    const double welch = std::sqrt((0.75 * 0.75 * 2 + 1.0) / 3);
    // Blackman at n = 4 is 0, 0.34, 1, 0.34, with mean square (0.1156 * 2 + 1) / 4 = 0.3078.
    const double blackman = std::sqrt((0.34 * 0.34 * 2 + 1.0) / 4);
    // The triangle 'p' at n = 3 is 0.5, 1, 0.5, with mean square (0.25 * 2 + 1) / 3 = 0.5, hence
    // the division by sqrt(0.5); the '?' case expects the Blackman shape from a letter that names
    // no shape.
    struct SCase {
        char type;
        std::vector<double> w;
    } cases[] = {
        // n = 3: t = -0.5, 0, 0.5.
        {'p', {0.5 / std::sqrt(0.5), 1.0 / std::sqrt(0.5), 0.5 / std::sqrt(0.5)}},
        {'w', {0.75 / welch, 1.0 / welch, 0.75 / welch}},
        // n = 4: 0.42 - 0.5 cos(pi i / 2) + 0.08 cos(pi i) = 0, 0.34, 1, 0.34.
        {'b', {0.0, 0.34 / blackman, 1.0 / blackman, 0.34 / blackman}},
        {'?', {0.0, 0.34 / blackman, 1.0 / blackman, 0.34 / blackman}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Filled with -1 first, so a position the function leaves unwritten cannot pass by chance.
        std::vector<double> w(c.w.size(), -1.0);
        MakeSpectralWindow(int(w.size()), c.type, w.data());
        for (std::size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(w[i], c.w[i], 1e-9) << i;
    }
}

TEST(SpectralWindowTest, BlackmanIsPeriodic)
{
    std::vector<double> w(1024);
    MakeSpectralWindow(1024, 'b', w.data());
    // A symmetric window would end at 0 as well; the periodic one starts at 0, but its last value
    // lies one step short of the period and is above 0.
    EXPECT_NEAR(w[0], 0.0, 1e-15);
    EXPECT_GT(w[1023], 1e-6);
    // Periodic: symmetric about n/2, not about (n-1)/2.
    EXPECT_NEAR(w[1], w[1023], 1e-12);
    // The peak is at n/2 = 512, where cos(pi) = -1 gives 0.42 + 0.5 + 0.08 = 1 before scaling.
    EXPECT_EQ(std::max_element(w.begin(), w.end()) - w.begin(), 512);
}

TEST(SnrEstimatorTest, MeanVarianceAndRatio)
{
    // doubled counts the variance twice in the ratio only: the reported variance is 1.6875 in both
    // cases.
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
        // With alpha 0.5 and a starting mean of 0: mean 0.5 * 1 = 0.5, mean square 0.5, variance
        // 0.5 - 0.25 = 0.25.
        e.Update(1.0, mean, variance);
        EXPECT_DOUBLE_EQ(mean, 0.5);
        EXPECT_DOUBLE_EQ(variance, 0.25);
        // Sample 3: mean 0.5 * 3 + 0.5 * 0.5 = 1.75, mean square 0.5 * 9 + 0.5 * 0.5 = 4.75,
        // variance 4.75 - 3.0625 = 1.6875; the SNR is 10 log10(mean squared / variance).
        EXPECT_NEAR(e.Update(3.0, mean, variance), c.expectedSnr2, 1e-12);
        EXPECT_DOUBLE_EQ(mean, 1.75);
        EXPECT_DOUBLE_EQ(variance, 1.6875);
    }
}

TEST(SnrEstimatorTest, NoVarianceGivesZeroNotInfinity)
{
    CSnrEstimator e(1.0, false); // the mean is the sample: variance exactly 0
    double mean, variance;
    // Zero variance must give 0 dB rather than a division by zero; the second estimator covers 0/0
    // from a zero sample.
    EXPECT_EQ(e.Update(7.0, mean, variance), 0.0);
    EXPECT_EQ(variance, 0.0);
    CSnrEstimator zero(0.1, false);
    EXPECT_EQ(zero.Update(0.0, mean, variance), 0.0);
}

// Samples of both signs and of very different sizes, worked by hand: the estimator takes x as it
// comes (not |x|), and its two smoothers stay apart.
TEST(SnrEstimatorTest, SignsAndScalesByHand)
{
    struct SCase {
        double alpha;
        bool doubled;
        double x[2];
        double mean[2];
        double variance[2];
        double snr; // after the second sample, dB
    } cases[] = {
        // -2: mean -1, mean square 2. 4: mean 1.5, mean square 9.
        {0.5, false, {-2.0, 4.0}, {-1.0, 1.5}, {1.0, 6.75}, 10.0 * std::log10(2.25 / 6.75)},
        // 1000: mean 500, mean square 500000. -3000: mean -1250, mean square 4750000.
        {0.5, false, {1000.0, -3000.0}, {500.0, -1250.0}, {250000.0, 3187500.0},
         10.0 * std::log10(1562500.0 / 3187500.0)},
        // -8 twice: mean -2 then -3.5, mean square 16 then 28; the variance counted twice.
        {0.25, true, {-8.0, -8.0}, {-2.0, -3.5}, {12.0, 15.75}, 10.0 * std::log10(12.25 / 31.5)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x[0] << ", " << c.x[1]);
        CSnrEstimator e(c.alpha, c.doubled);
        double mean = 0, variance = 0;
        for (int k = 0; k < 2; ++k) {
            // Mean and variance are checked after each of the two samples, and the returned SNR
            // only after the second.
            const double snr = e.Update(c.x[k], mean, variance);
            EXPECT_DOUBLE_EQ(mean, c.mean[k]);
            EXPECT_DOUBLE_EQ(variance, c.variance[k]);
            if (k == 1) {
                EXPECT_NEAR(snr, c.snr, 1e-12);
            }
        }
    }
}

TEST(SpectrumAccumulatorTest, SizesAndNormaliser)
{
    // The normaliser is rate / size, times 1.81 with the window: 1000 * 1.81 / 1024 = 1810 / 1024,
    // and 1000 / 8 = 125 without it.
    CSpectrumAccumulator windowed(1024, 1000.0, true);
    EXPECT_EQ(windowed.Log2Size(), 10);
    EXPECT_DOUBLE_EQ(windowed.Normaliser(), 1810.0 / 1024);
    CSpectrumAccumulator plain(8, 1000.0, false);
    EXPECT_EQ(plain.Log2Size(), 3);
    EXPECT_DOUBLE_EQ(plain.Normaliser(), 125.0);
}

// Feeds a complex exponential at a possibly fractional or negative bin, as I = A cos and Q = A
// sin, with the phase continuing across block boundaries.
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
        // Two full blocks of n samples, so GetSpectrum reports an average over 2.
        FeedTone(acc, 2 * n, bin, n);
        std::vector<float> powers(n), freqs(n);
        EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 2);
        const int peak = int(std::max_element(powers.begin(), powers.end()) - powers.begin());
        // Bin 100 lands at index 512 + 100 = 612 and bin -100 at 412, with frequencies of ±100 *
        // 1000 / 1024 ≈ ±97.66 Hz.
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
    // The last bin is -500 + 1023 * 1000 / 1024 = 499.0234375; +500 is absent because it is the
    // same frequency as -500.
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
    // Without a window, bin 0 of (1/n) sum x is exactly 4, so its power is 16 over the normaliser;
    // every other bin is exactly 0.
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
    // The half block of 1000s is not counted: 10 full blocks of 1s give power 1, and the pending
    // half block is dropped along with the average.
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 10);
    EXPECT_FLOAT_EQ(powers[n / 2], float(10.0 * std::log10(1.0 / acc.Normaliser())));
    // The next block stands alone: no trace of the 1000s.
    for (int m = 0; m < n; ++m)
        acc.AddSample(2.0, 0.0);
    // Count and sum restart after a reading: a single block of 2s gives power 4 on its own.
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 1);
    EXPECT_FLOAT_EQ(powers[n / 2], float(10.0 * std::log10(4.0 / acc.Normaliser())));
}

TEST(SpectrumAccumulatorTest, NoBlockLeavesTheOutputAlone)
{
    CSpectrumAccumulator acc(8, 1000.0, true);
    acc.AddSample(1, 1);
    std::vector<float> powers(8, 7.0f), freqs(8, 7.0f);
    // With no full block GetSpectrum returns 0 and writes nothing, so the 7s placed in both arrays
    // survive.
    EXPECT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 0);
    EXPECT_EQ(powers, std::vector<float>(8, 7.0f));
}

// The Part's window shapes, evaluated here in long double and scaled to a mean square of 1.
std::vector<long double> WindowByFormula(int n, char type)
{
    std::vector<long double> w(std::size_t(n), 1.0L);
    long double sum = 0;
    for (int i = 0; i < n; ++i) {
        // t runs from -(n-1)/(n+1) to +(n-1)/(n+1), so the triangle and Welch shapes never reach 0
        // at the ends; n = 3 gives -0.5, 0, 0.5.
        const long double t = (i - (n - 1) / 2.0L) / ((n + 1) / 2.0L);
        if (type == 'p')
            w[i] = 1 - std::fabs(t);
        else if (type == 'w')
            w[i] = 1 - t * t;
        else
            w[i] = 0.42L - 0.5L * std::cos(2 * std::numbers::pi_v<long double> * i / n) +
                   0.08L * std::cos(4 * std::numbers::pi_v<long double> * i / n);
        sum += w[i] * w[i];
    }
    // Dividing by the root mean square makes the sum of squares n, matching the rule
    // MakeSpectralWindow is held to.
    for (long double& v : w)
        v /= std::sqrt(sum / n);
    return w;
}

// A tone between bins with I and Q of different sizes and phases, and a constant on I: a second
// tone at the negative frequency, and leakage that every window shapes its own way.
FftComplex OffBinSample(int m, int n, double scale)
{
    const double phase = 2.0 * std::numbers::pi * 5.37 * m / n;
    return {scale * (900.0 * std::cos(phase) + 120.0), scale * (-250.0 * std::sin(phase + 0.4))};
}

// The averaged spectrum of the Part by a direct sum: for each block X[k] = (1/n) sum w x e^(-j2pi km/n),
// power |X[k]|^2 averaged over the blocks, over the normaliser, in dB; zero frequency in the middle.
std::vector<double> SpectrumByFormula(const std::vector<std::vector<FftComplex>>& blocks,
                                      const std::vector<long double>& w, long double normaliser)
{
    const int n = int(w.size());
    std::vector<long double> sums(std::size_t(n), 0.0L);
    for (const auto& x : blocks)
        for (int k = 0; k < n; ++k) {
            std::complex<long double> sum = 0;
            for (int m = 0; m < n; ++m) {
                // As in NaiveDft, k*m is reduced modulo n so the angle's magnitude stays below
                // 2pi.
                const long double angle = -2.0L * std::numbers::pi_v<long double> * ((long long)k * m % n) / n;
                sum += w[m] * std::complex<long double>(x[m].real(), x[m].imag()) *
                       std::complex<long double>(std::cos(angle), std::sin(angle));
            }
            // Each block's power is summed here and divided by the block count below, so blocks
            // are averaged in power, not in complex value.
            sums[k] += std::norm(sum / (long double)n);
        }
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        out[(k + n / 2) % n] = double(10.0L * std::log10(sums[k] / blocks.size() / normaliser));
    return out;
}

TEST(SpectrumAccumulatorTest, TwoBlocksAgainstTheDirectSumWithAndWithoutTheWindow)
{
    const int n = 64;
    const double fs = 1000.0;
    std::vector<std::vector<FftComplex>> blocks(2, std::vector<FftComplex>(n));
    for (int m = 0; m < n; ++m) {
        blocks[0][m] = OffBinSample(m, n, 1.0);
        // The second block continues the phase from sample n at half the amplitude, so the average
        // mixes two different powers.
        blocks[1][m] = OffBinSample(m + n, n, 0.5);
    }
    // The signal shows each window: the spectra under the three shapes and none differ by decibels.
    const std::vector<long double> none(n, 1.0L);
    const std::vector<std::vector<double>> shaped = {
        SpectrumByFormula(blocks, none, 1), SpectrumByFormula(blocks, WindowByFormula(n, 'b'), 1),
        SpectrumByFormula(blocks, WindowByFormula(n, 'p'), 1), SpectrumByFormula(blocks, WindowByFormula(n, 'w'), 1)};
    for (std::size_t a = 0; a < shaped.size(); ++a)
        for (std::size_t b = a + 1; b < shaped.size(); ++b) {
            double most = 0;
            for (int k = 0; k < n; ++k)
                most = std::max(most, std::fabs(shaped[a][k] - shaped[b][k]));
            // Every pair differs by more than 3 dB somewhere, so an accumulator using the wrong
            // window shape could not match the expected spectrum.
            EXPECT_GT(most, 3.0) << a << " " << b;
        }

    struct SCase {
        bool windowed;
        long double normaliser;
    } cases[] = {{true, fs * 1.81L / n}, {false, fs / n}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.windowed ? "Blackman" : "no window");
        CSpectrumAccumulator acc(n, fs, c.windowed);
        for (const auto& block : blocks)
            for (const FftComplex& x : block)
                acc.AddSample(x.real(), x.imag());
        std::vector<float> powers(n), freqs(n);
        ASSERT_EQ(acc.GetSpectrum(powers.data(), freqs.data()), 2);
        const auto expected = SpectrumByFormula(blocks, c.windowed ? WindowByFormula(n, 'b') : none, c.normaliser);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(powers[k], expected[k], 1e-3 + 1e-6 * std::fabs(expected[k])) << k;
    }
}

} // namespace
