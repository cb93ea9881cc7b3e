/*
 * A plain colour value whose arithmetic works on all four components, alpha included, and can run
 * at compile time.
 */
#pragma once
// Four 32-bit floats r, g, b, a in 0..1.

struct ColorRGBA {
    // A default colour is opaque white, so leaving it unset changes nothing when it multiplies
    // another colour.
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr ColorRGBA() = default;
    constexpr ColorRGBA(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr ColorRGBA White() { return {1, 1, 1, 1}; }
    static constexpr ColorRGBA Black() { return {0, 0, 0, 1}; }
    static constexpr ColorRGBA Red() { return {1, 0, 0, 1}; }
    static constexpr ColorRGBA Green() { return {0, 1, 0, 1}; }
    static constexpr ColorRGBA Blue() { return {0, 0, 1, 1}; }
    static constexpr ColorRGBA Clear() { return {0, 0, 0, 0}; }

    // No operator clamps: White() + White() gives 2 in each component, and a difference can be
    // negative.
    constexpr ColorRGBA operator+(ColorRGBA o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr ColorRGBA operator-(ColorRGBA o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr ColorRGBA operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Compares floats exactly, so colours that differ only by rounding are unequal.
    constexpr bool operator==(const ColorRGBA&) const = default;
};

// Component-wise blend, t unclamped.
constexpr ColorRGBA LerpUnclamped(ColorRGBA a, ColorRGBA b, float t) { return a + (b - a) * t; }
