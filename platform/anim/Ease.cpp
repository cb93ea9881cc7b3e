/*
 * Shapes clamped progress with one stateless formula per curve, so equal inputs give equal
 * results.
 */
#include "platform/anim/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Trig.h"

float EvaluateEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // The halves meet at t = 0.5, where both give 0.5, so motion doesn't jump.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutSine: return 0.5f - 0.5f * Trig::Cos(std::numbers::pi_v<float> * t);
    }
    // Only a value outside the enumerators gets here; it moves linearly.
    return t;
}
