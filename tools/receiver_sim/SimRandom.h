#pragma once
// A small seeded generator whose sequence is the same on every platform and library (the standard
// distributions are not), so that a --seed run can be repeated byte for byte.
#include <cmath>
#include <cstdint>

namespace receiver_sim {

class CSimRandom {
public:
    explicit CSimRandom(std::uint64_t seed) : m_state(seed) {}

    // SplitMix64.
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // [0, 1)
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    // [0, n); n > 0
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }

    bool Chance(double p) { return p > 0.0 && Uniform() < p; }

    // Standard normal (Box-Muller; the spare value is dropped to keep the stream simple).
    double Gauss()
    {
        double u1 = Uniform();
        if (u1 < 1e-300)
            u1 = 1e-300;
        const double u2 = Uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::uint64_t m_state;
};

} // namespace receiver_sim
