#pragma once
// Easing curves for tweens and UI animations: progress t in [0, 1] to eased progress.
// The default ease of every tween is OutQuad (fast start, gentle stop), which reads well for
// UI pulses and fades; a move that must keep a constant speed asks for Linear.
#include "platform/scene/EnumInfo.h"

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutSine };
REFLECT_ENUM(Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutSine)

inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; every curve maps 0 to 0 and 1 to 1.
float EvaluateEase(Ease ease, float t);
