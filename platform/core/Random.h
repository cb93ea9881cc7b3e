#pragma once
// Random: a small seeded generator (PCG32) for the simulation's randomness — particle emission,
// sound pitch variation. The same seed gives the same sequence on every machine; nothing in the
// game draws from an unseeded source.
#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed) {
        state_ = 0;
        inc_ = (seed << 1u) | 1u;
        Next();
        state_ += seed;
        Next();
    }

    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // Uniform in [0, 1).
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }

    // Uniform in [lo, hi] (lo when hi <= lo).
    float Range(float lo, float hi) {
        if (!(hi > lo)) return lo;
        float v = lo + (hi - lo) * Value();
        return v < lo ? lo : (v > hi ? hi : v);
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 1;
};
