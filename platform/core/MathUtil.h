/*
 * Degree and radian factors plus two interpolation helpers; Lerp leaves t unclamped, so t = 1.5
 * goes past b.
 */
#pragma once
#include <algorithm>
#include <numbers>

namespace MathUtil {
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

constexpr float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace MathUtil
